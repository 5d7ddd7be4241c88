// Pure rules over the bootstrap record: member workspaces, the valid selection and permissions.
import type { Bootstrap, Workspace } from "./bootstrapTypes";
import { ALL_WORKSPACES, type WorkspaceSelection } from "./workspaceStore";

const isActive = (status: string) => status === "active";

export function memberWorkspacesOf(bootstrap: Bootstrap | undefined | null): Workspace[] {
  if (!bootstrap) return [];
  const memberIds = new Set(
    bootstrap.workspaceMemberships.filter((m) => isActive(m.status)).map((m) => m.workspace_id),
  );
  return bootstrap.workspaces.filter((workspace) => memberIds.has(workspace.id));
}

export function activeWorkspaceOf(members: Workspace[], selection: WorkspaceSelection): Workspace | null {
  if (selection === null || selection === ALL_WORKSPACES) return null;
  return members.find((workspace) => workspace.id === selection) ?? null;
}

// The selection the keeping-valid step settles on. "ALL" stays only while it can be used, i.e.
// while the user is a member of more than one workspace.
export function validSelection(members: Workspace[], selection: WorkspaceSelection): WorkspaceSelection {
  if (selection === ALL_WORKSPACES && members.length > 1) return selection;
  if (selection !== null && selection !== ALL_WORKSPACES && members.some((w) => w.id === selection)) return selection;
  if (members.length === 1) return members[0]!.id;
  if (members.length > 1) return ALL_WORKSPACES;
  return null;
}

function grantsIn(bootstrap: Bootstrap, workspaceId: string, key: string): boolean {
  const roles = new Set(
    bootstrap.workspaceMemberships
      .filter((m) => m.workspace_id === workspaceId && isActive(m.status))
      .map((m) => m.role_key),
  );
  return bootstrap.rolePermissions.some((rp) => rp.permission_key === key && roles.has(rp.role_key));
}

export function hasPermission(
  bootstrap: Bootstrap | undefined | null,
  selection: WorkspaceSelection,
  key: string,
): boolean {
  if (!bootstrap || selection === null) return false;
  const members = memberWorkspacesOf(bootstrap);
  if (selection === ALL_WORKSPACES) return members.some((workspace) => grantsIn(bootstrap, workspace.id, key));
  const active = activeWorkspaceOf(members, selection);
  return active !== null && grantsIn(bootstrap, active.id, key);
}

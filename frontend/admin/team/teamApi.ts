// Data functions of the team screens. Reads pass the backend's error on unchanged; a failed team
// function throws its message put into German by translateTeamError.
import { backendClient, fetchProfilesByIds, toBackendError } from "../../data";
import { translateTeamError } from "./teamErrors";
import type { CreateInvitationInput, CreateInvitationResult, Invitation, NamedWorkspace, OrgMember } from "./types";

interface OrgMemberRow {
  user_id: string;
  role_key: string;
  status: string;
  created_at: string;
}

interface WorkspaceMemberRow {
  user_id: string;
  workspace_id: string;
  role_key: string;
  status: string;
}

/**
 * Every member of the organization with the workspace memberships the caller may see. Only rows of
 * the organization's own workspaces count, so a member's rows elsewhere never show here.
 */
export async function fetchOrgMembers(organizationId: string, workspaces: readonly NamedWorkspace[]): Promise<OrgMember[]> {
  const members = await backendClient
    .from("organization_members")
    .select("user_id, role_key, status, created_at")
    .eq("organization_id", organizationId)
    .order("created_at", { ascending: true });
  if (members.error) throw toBackendError(members.error);
  const rows = (members.data ?? []) as OrgMemberRow[];
  if (rows.length === 0) return [];
  const userIds = rows.map((row) => row.user_id);
  const profiles = await fetchProfilesByIds(userIds);
  const memberships = await backendClient
    .from("workspace_members")
    .select("user_id, workspace_id, role_key, status, workspaces!inner(organization_id)")
    .in("user_id", userIds)
    .eq("workspaces.organization_id", organizationId);
  if (memberships.error) throw toBackendError(memberships.error);
  const names = new Map(workspaces.map((w) => [w.id, w.name]));
  const byUser = new Map<string, WorkspaceMemberRow[]>();
  for (const row of (memberships.data ?? []) as WorkspaceMemberRow[]) {
    byUser.set(row.user_id, [...(byUser.get(row.user_id) ?? []), row]);
  }
  return rows.map((row) => {
    const profile = profiles.get(row.user_id);
    return {
      userId: row.user_id,
      fullName: profile?.fullName ?? null,
      email: profile?.email ?? null,
      orgRoleKey: row.role_key,
      orgStatus: row.status,
      workspaceRoles: (byUser.get(row.user_id) ?? []).map((m) => ({
        workspaceId: m.workspace_id,
        workspaceName: names.get(m.workspace_id) ?? "Unbekannt",
        roleKey: m.role_key,
        status: m.status,
      })),
    };
  });
}

/**
 * The invitations still open: pending and not yet expired. An expired invitation keeps its status
 * but can no longer be accepted, so it is no open invitation and has nothing left to revoke.
 */
export async function fetchPendingInvitations(organizationId: string, now: Date = new Date()): Promise<Invitation[]> {
  const { data, error } = await backendClient
    .from("invitations")
    .select("*")
    .eq("organization_id", organizationId)
    .eq("status", "pending")
    .gt("expires_at", now.toISOString())
    .order("created_at", { ascending: false });
  if (error) throw toBackendError(error);
  return (data ?? []) as Invitation[];
}

async function callTeamFunction(name: string, args: Record<string, unknown>): Promise<unknown> {
  const { data, error } = await backendClient.rpc(name, args);
  if (error) throw new Error(translateTeamError(error));
  return data;
}

export async function createInvitation(input: CreateInvitationInput): Promise<CreateInvitationResult> {
  const args: Record<string, unknown> = {
    _email: input.email,
    _org_role_key: input.orgRoleKey,
    // An invited person gets the organization role in every selected workspace.
    _workspace_roles: input.workspaceIds.map((workspaceId) => ({ workspace_id: workspaceId, role_key: input.orgRoleKey })),
  };
  if (input.fullName) args._full_name = input.fullName;
  const result = (await callTeamFunction("create_invitation", args)) as CreateInvitationResult | null;
  if (!result || result.ok !== true) throw new Error(translateTeamError(result?.error));
  return result;
}

export async function revokeInvitation(invitationId: string): Promise<void> {
  await callTeamFunction("revoke_invitation", { _invitation_id: invitationId });
}

export async function setOrgRole(userId: string, roleKey: string): Promise<void> {
  await callTeamFunction("set_org_role", { _user_id: userId, _role_key: roleKey });
}

export async function setWorkspaceRole(workspaceId: string, userId: string, roleKey: string): Promise<void> {
  await callTeamFunction("set_workspace_role", { _workspace_id: workspaceId, _user_id: userId, _role_key: roleKey });
}

export async function removeWorkspaceMember(workspaceId: string, userId: string): Promise<void> {
  await callTeamFunction("remove_workspace_member", { _workspace_id: workspaceId, _user_id: userId });
}

export async function deactivateMember(userId: string): Promise<void> {
  await callTeamFunction("deactivate_member", { _user_id: userId });
}

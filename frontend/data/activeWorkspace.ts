// The active workspace of the signed-in user and the hooks that keep the selection valid.
import { useEffect, useMemo } from "react";
import type { Bootstrap, PermissionKey, Workspace } from "./bootstrapTypes";
import { useBootstrap } from "./bootstrap";
import { useAuthSession } from "./session";
import { activeWorkspaceOf, hasPermission, memberWorkspacesOf, validSelection } from "./workspaceRules";
import { useWorkspaceStore, type WorkspaceSelection } from "./workspaceStore";

export interface ActiveWorkspaceState {
  data: Bootstrap | undefined;
  isPending: boolean;
  // Only set while there is no bootstrap data: a failed background refetch keeps the loaded record.
  error: Error | null;
  refetch: () => Promise<unknown>;
  memberWorkspaces: Workspace[];
  selectedWorkspaceId: WorkspaceSelection;
  setSelectedWorkspaceId: (value: WorkspaceSelection) => void;
  activeWorkspace: Workspace | null;
  canShowAllOption: boolean;
}

export function useActiveWorkspace(userId: string | null | undefined): ActiveWorkspaceState {
  const query = useBootstrap(userId);
  const selectedWorkspaceId = useWorkspaceStore((s) => s.selectedWorkspaceId);
  const setSelectedWorkspaceId = useWorkspaceStore((s) => s.setSelectedWorkspaceId);
  const memberWorkspaces = useMemo(() => memberWorkspacesOf(query.data), [query.data]);
  return {
    data: query.data,
    isPending: query.isPending,
    error: query.data === undefined ? query.error : null,
    refetch: query.refetch,
    memberWorkspaces,
    selectedWorkspaceId,
    setSelectedWorkspaceId,
    activeWorkspace: activeWorkspaceOf(memberWorkspaces, selectedWorkspaceId),
    canShowAllOption: memberWorkspaces.length > 1,
  };
}

export function useSyncWorkspaceSelection(bootstrap: Bootstrap | null | undefined): void {
  const selection = useWorkspaceStore((s) => s.selectedWorkspaceId);
  const setSelection = useWorkspaceStore((s) => s.setSelectedWorkspaceId);
  useEffect(() => {
    if (!bootstrap) return;
    const next = validSelection(memberWorkspacesOf(bootstrap), selection);
    if (next !== selection) setSelection(next);
  }, [bootstrap, selection, setSelection]);
}

export function usePermission(key: PermissionKey): boolean {
  const { session } = useAuthSession();
  const { data } = useBootstrap(session?.user.id);
  const selection = useWorkspaceStore((s) => s.selectedWorkspaceId);
  return hasPermission(data, selection, key);
}

/**
 * A permission in one given workspace, whatever is selected: a record opened from another
 * workspace (under "ALL", from a notification) is edited under its own workspace's rights.
 */
export function usePermissionIn(workspaceId: string | null | undefined, key: PermissionKey): boolean {
  const { session } = useAuthSession();
  const { data } = useBootstrap(session?.user.id);
  return hasPermission(data, workspaceId ?? null, key);
}

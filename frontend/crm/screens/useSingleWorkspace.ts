// The one workspace the CRM's list screens read, or null under "ALL" or without a selection.
import { ALL_WORKSPACES, useActiveWorkspace, useAuthSession } from "../../data";

export function useSingleWorkspaceId(): string | null {
  const { session } = useAuthSession();
  const { activeWorkspace, selectedWorkspaceId } = useActiveWorkspace(session?.user.id);
  return selectedWorkspaceId === ALL_WORKSPACES ? null : (activeWorkspace?.id ?? null);
}

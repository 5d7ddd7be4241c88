// Clears everything the page keeps about the signed-in user: the workspace selection, the whole
// query cache and its persisted copy.
import { queryClient, queryPersister } from "./queryClient";
import { useWorkspaceStore } from "./workspaceStore";

export function clearLocalUserData(): void {
  useWorkspaceStore.getState().setSelectedWorkspaceId(null);
  queryClient.clear();
  void Promise.resolve(queryPersister.removeClient()).catch(() => undefined);
}

// Decides, from one session answer to the next, whether local data belongs to someone else now.
// `previous` undefined means the page has not seen any answer yet.
export function mustClearLocalData(previous: string | null | undefined, next: string | null): boolean {
  if (previous === undefined) return next === null;
  return previous !== next;
}

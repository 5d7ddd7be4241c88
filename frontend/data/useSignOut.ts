import { useMutation } from "@tanstack/react-query";
import { signOut } from "./auth";
import { replaceRoute, SIGN_IN_ROUTE } from "./navigation";
import { queryClient } from "./queryClient";
import { useWorkspaceStore } from "./workspaceStore";

export function useSignOut() {
  return useMutation({
    mutationFn: signOut,
    onSuccess: () => {
      useWorkspaceStore.getState().setSelectedWorkspaceId(null);
      queryClient.clear();
      replaceRoute(SIGN_IN_ROUTE);
    },
  });
}

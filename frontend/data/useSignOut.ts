import { useMutation } from "@tanstack/react-query";
import { signOut } from "./auth";
import { replaceRoute } from "./navigation";
import { queryClient } from "./queryClient";
import { useWorkspaceStore } from "./workspaceStore";
import { AppPath } from "../ui/app/routing/appPaths";

export function useSignOut() {
  return useMutation({
    mutationFn: signOut,
    onSuccess: () => {
      useWorkspaceStore.getState().setSelectedWorkspaceId(null);
      queryClient.clear();
      replaceRoute(AppPath.login);
    },
  });
}

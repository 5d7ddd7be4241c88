// The acceptance of an invitation as a mutation: on success the bootstrap is read again, so the
// admission gate sees the new membership.
import { useMutation } from "@tanstack/react-query";
import { queryClient } from "../data";
import { acceptInvitation } from "./invitationApi";

export function useAcceptInvitation() {
  return useMutation({
    mutationFn: acceptInvitation,
    onSuccess: () => void queryClient.invalidateQueries({ queryKey: ["bootstrap"] }),
  });
}

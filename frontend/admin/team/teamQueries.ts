// Cached team lists and the mutations that refresh them. No mutation updates the cache itself, and
// none touches another query family. Team queries stay in memory only: they name people and
// invitations, which the copy in local storage must not keep.
import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { NOT_PERSISTED } from "../../data";
import {
  createInvitation,
  deactivateMember,
  fetchOrgMembers,
  fetchPendingInvitations,
  removeWorkspaceMember,
  revokeInvitation,
  setOrgRole,
  setWorkspaceRole,
} from "./teamApi";
import type { CreateInvitationInput, NamedWorkspace } from "./types";

export const teamKeys = {
  all: (organizationId: string | null | undefined) => ["team", organizationId ?? null] as const,
  members: (organizationId: string | null | undefined) => ["team", organizationId ?? null, "members"] as const,
  invitations: (organizationId: string | null | undefined) => ["team", organizationId ?? null, "invitations"] as const,
};

export function useOrgMembers(organizationId: string | null | undefined, workspaces: readonly NamedWorkspace[]) {
  // The workspaces only name the memberships read for the organization; the key is the organization.
  // eslint-disable-next-line @tanstack/query/exhaustive-deps
  return useQuery({
    queryKey: teamKeys.members(organizationId),
    queryFn: () => fetchOrgMembers(organizationId as string, workspaces),
    enabled: Boolean(organizationId),
    meta: NOT_PERSISTED,
  });
}

export function usePendingInvitations(organizationId: string | null | undefined) {
  return useQuery({
    queryKey: teamKeys.invitations(organizationId),
    queryFn: () => fetchPendingInvitations(organizationId as string),
    enabled: Boolean(organizationId),
    meta: NOT_PERSISTED,
  });
}

function useTeamMutation<V, R>(organizationId: string | null | undefined, write: (value: V) => Promise<R>) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: write,
    onSuccess: () => void client.invalidateQueries({ queryKey: teamKeys.all(organizationId) }),
  });
}

export const useCreateInvitation = (organizationId: string | null | undefined) =>
  useTeamMutation(organizationId, (input: CreateInvitationInput) => createInvitation(input));
export const useRevokeInvitation = (organizationId: string | null | undefined) =>
  useTeamMutation(organizationId, (invitationId: string) => revokeInvitation(invitationId));
export const useSetOrgRole = (organizationId: string | null | undefined) =>
  useTeamMutation(organizationId, ({ userId, roleKey }: { userId: string; roleKey: string }) => setOrgRole(userId, roleKey));
export const useSetWorkspaceRole = (organizationId: string | null | undefined) =>
  useTeamMutation(organizationId, ({ workspaceId, userId, roleKey }: { workspaceId: string; userId: string; roleKey: string }) =>
    setWorkspaceRole(workspaceId, userId, roleKey),
  );
export const useRemoveWorkspaceMember = (organizationId: string | null | undefined) =>
  useTeamMutation(organizationId, ({ workspaceId, userId }: { workspaceId: string; userId: string }) =>
    removeWorkspaceMember(workspaceId, userId),
  );
export const useDeactivateMember = (organizationId: string | null | undefined) =>
  useTeamMutation(organizationId, (userId: string) => deactivateMember(userId));

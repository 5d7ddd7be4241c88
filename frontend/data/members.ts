// Members of a workspace with their display names.
import { useQuery } from "@tanstack/react-query";
import { toBackendError } from "./backendError";
import { backendClient } from "./client";

export interface WorkspaceMember {
  userId: string;
  fullName: string | null;
  email: string | null;
  roleKey: string;
}

export interface ProfileSummary {
  fullName: string | null;
  email: string | null;
}

interface ProfileRow {
  id: string;
  full_name: string | null;
  email: string | null;
}

interface MemberRow {
  user_id: string;
  role_key: string;
}

export const workspaceMembersKey = (workspaceId: string | null | undefined) =>
  ["crm", "workspace-members", workspaceId] as const;

export async function fetchProfilesByIds(ids: readonly string[]): Promise<Map<string, ProfileSummary>> {
  const profiles = new Map<string, ProfileSummary>();
  if (ids.length === 0) return profiles;
  const { data, error } = await backendClient.from("profiles").select("id, full_name, email").in("id", [...ids]);
  if (error) throw toBackendError(error);
  for (const row of (data ?? []) as ProfileRow[]) {
    profiles.set(row.id, { fullName: row.full_name ?? null, email: row.email ?? null });
  }
  return profiles;
}

export async function fetchWorkspaceMembers(workspaceId: string): Promise<WorkspaceMember[]> {
  const { data, error } = await backendClient
    .from("workspace_members")
    .select("user_id, role_key")
    .eq("workspace_id", workspaceId)
    .eq("status", "active");
  if (error) throw toBackendError(error);
  const rows = (data ?? []) as MemberRow[];
  if (rows.length === 0) return [];
  const profiles = await fetchProfilesByIds(rows.map((row) => row.user_id));
  return rows.map((row) => {
    const profile = profiles.get(row.user_id);
    return {
      userId: row.user_id,
      fullName: profile?.fullName ?? null,
      email: profile?.email ?? null,
      roleKey: row.role_key,
    };
  });
}

/**
 * The members to choose from: one per person, in the order of their first membership row (a member
 * may hold several roles in one workspace, each its own row).
 */
export function oneRowPerUser<M extends { userId: string }>(members: readonly M[] | undefined): M[] {
  const seen = new Set<string>();
  return (members ?? []).filter((member) => !seen.has(member.userId) && seen.add(member.userId));
}

export function useWorkspaceMembers(workspaceId: string | null | undefined) {
  return useQuery({
    queryKey: workspaceMembersKey(workspaceId),
    queryFn: () => fetchWorkspaceMembers(workspaceId as string),
    enabled: Boolean(workspaceId),
    staleTime: 60_000,
  });
}

export function displayNameFor(member: { fullName?: string | null; email?: string | null } | null | undefined): string {
  if (!member) return "Unbekannt";
  const name = member.fullName?.trim() ?? "";
  if (name !== "") return name;
  if (member.email) return member.email;
  return "Unbekannt";
}

// Loads the bootstrap record: seven reads at once, then the organization of the first active
// organization membership.
import { useQuery } from "@tanstack/react-query";
import { toBackendError } from "./backendError";
import type {
  Bootstrap,
  Organization,
  OrganizationMembership,
  PermissionRow,
  Profile,
  Role,
  RolePermission,
  Workspace,
  WorkspaceMembership,
} from "./bootstrapTypes";
import { backendClient } from "./client";

export const BOOTSTRAP_STALE_MS = 60_000;
export const bootstrapKey = (userId: string | null | undefined) => ["bootstrap", userId] as const;

interface ReadResult {
  data: unknown;
  error: unknown;
}

function rows<T>(result: ReadResult): T[] {
  return (Array.isArray(result.data) ? result.data : []) as T[];
}

export async function fetchBootstrap(userId: string): Promise<Bootstrap> {
  const reads: ReadResult[] = await Promise.all([
    backendClient.from("profiles").select("*").eq("id", userId).single(),
    backendClient.from("organization_members").select("*").eq("user_id", userId),
    backendClient.from("workspaces").select("*"),
    backendClient.from("workspace_members").select("*").eq("user_id", userId),
    backendClient.from("roles").select("*"),
    backendClient.from("permissions").select("*"),
    backendClient.from("role_permissions").select("*"),
  ]);
  const failed = reads.find((read) => read.error);
  if (failed) throw toBackendError(failed.error);
  const [profile, orgMembers, workspaces, workspaceMembers, roles, permissions, rolePermissions] = reads as [
    ReadResult,
    ReadResult,
    ReadResult,
    ReadResult,
    ReadResult,
    ReadResult,
    ReadResult,
  ];

  const organizationMembership =
    rows<OrganizationMembership>(orgMembers).find((membership) => membership.status === "active") ?? null;
  let organization: Organization | null = null;
  if (organizationMembership) {
    const { data, error } = await backendClient
      .from("organizations")
      .select("*")
      .eq("id", organizationMembership.organization_id)
      .single();
    if (error) throw toBackendError(error);
    organization = data as Organization;
  }

  return {
    profile: profile.data as Profile,
    organization,
    organizationMembership,
    workspaces: rows<Workspace>(workspaces),
    workspaceMemberships: rows<WorkspaceMembership>(workspaceMembers),
    roles: rows<Role>(roles),
    permissions: rows<PermissionRow>(permissions),
    rolePermissions: rows<RolePermission>(rolePermissions),
  };
}

export function useBootstrap(userId: string | null | undefined) {
  return useQuery({
    queryKey: bootstrapKey(userId),
    queryFn: () => fetchBootstrap(userId as string),
    enabled: Boolean(userId),
    staleTime: BOOTSTRAP_STALE_MS,
  });
}

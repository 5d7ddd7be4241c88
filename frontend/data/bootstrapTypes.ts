// The record about the signed-in user that every screen starts from.

export interface Profile {
  id: string;
  full_name: string | null;
  email: string | null;
  [column: string]: unknown;
}

export interface Organization {
  id: string;
  name: string;
  [column: string]: unknown;
}

export interface OrganizationMembership {
  user_id: string;
  organization_id: string;
  role_key: string;
  status: string;
  created_at: string;
  [column: string]: unknown;
}

export interface Workspace {
  id: string;
  name: string;
  is_active: boolean;
  color?: string | null;
  [column: string]: unknown;
}

export interface WorkspaceMembership {
  user_id: string;
  workspace_id: string;
  role_key: string;
  status: string;
  [column: string]: unknown;
}

export interface Role {
  key: string;
  label: string;
  rank: number;
  [column: string]: unknown;
}

export type PermissionRow = Record<string, unknown>;

export interface RolePermission {
  role_key: string;
  permission_key: string;
  [column: string]: unknown;
}

export interface Bootstrap {
  profile: Profile;
  organization: Organization | null;
  organizationMembership: OrganizationMembership | null;
  workspaces: Workspace[];
  workspaceMemberships: WorkspaceMembership[];
  roles: Role[];
  permissions: PermissionRow[];
  rolePermissions: RolePermission[];
}

export type PermissionKey =
  | "calendar.read"
  | "calendar.write"
  | "tasks.read"
  | "tasks.write"
  | "tasks.assign"
  | "crm.read"
  | "crm.write"
  | "crm.assign"
  | "settings.manage"
  | "team.read"
  | "team.invite"
  | "team.manage_roles"
  | "kesto.read"
  | "kesto.manage"
  | "email.read"
  | "email.send";

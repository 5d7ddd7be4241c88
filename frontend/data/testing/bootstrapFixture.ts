// A small bootstrap record: workspaces w1 and w2 with memberships, w3 only visible.
import type { Bootstrap, WorkspaceMembership } from "../bootstrapTypes";

export function membership(workspaceId: string, roleKey: string, status = "active"): WorkspaceMembership {
  return { user_id: "u1", workspace_id: workspaceId, role_key: roleKey, status };
}

export function bootstrapFixture(memberships: WorkspaceMembership[]): Bootstrap {
  return {
    profile: { id: "u1", full_name: "Uta Demo", email: "uta@example.test" },
    organization: { id: "o1", name: "Demo GmbH" },
    organizationMembership: {
      user_id: "u1",
      organization_id: "o1",
      role_key: "member",
      status: "active",
      created_at: "2026-01-01T00:00:00Z",
    },
    workspaces: [
      { id: "w1", name: "Nord", is_active: true },
      { id: "w2", name: "Süd", is_active: false },
      { id: "w3", name: "Fremd", is_active: true },
    ],
    workspaceMemberships: memberships,
    roles: [
      { key: "sales", label: "Vertrieb", rank: 1 },
      { key: "viewer", label: "Lesen", rank: 2 },
    ],
    permissions: [],
    rolePermissions: [
      { role_key: "sales", permission_key: "crm.write" },
      { role_key: "sales", permission_key: "crm.read" },
      { role_key: "viewer", permission_key: "crm.read" },
      { role_key: "admin", permission_key: "team.invite" },
    ],
  };
}

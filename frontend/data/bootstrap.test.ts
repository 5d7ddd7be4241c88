import { afterEach, describe, expect, it } from "vitest";
import { fetchBootstrap } from "./bootstrap";
import { installFakeFetch, jsonResponse } from "./testing/fakeFetch";

let restore = () => {};
afterEach(() => restore());

type Tables = Record<string, unknown>;

// Answers each table read from `tables`; a value of `{error: …}` answers 400 with that body.
function serve(tables: Tables) {
  const installed = installFakeFetch((url) => {
    const table = url.pathname.replace("/rest/v1/", "");
    const answer = tables[table];
    if (answer && typeof answer === "object" && "error" in answer) return jsonResponse((answer as Tables).error, 400);
    return jsonResponse(answer ?? []);
  });
  restore = installed.restore;
  return installed.requests;
}

const base: Tables = {
  profiles: { id: "u1", full_name: "Uta", email: "u@x.test" },
  organization_members: [
    { user_id: "u1", organization_id: "o0", status: "invited" },
    { user_id: "u1", organization_id: "o1", status: "active" },
    { user_id: "u1", organization_id: "o2", status: "active" },
  ],
  workspaces: [{ id: "w1", name: "Nord", is_active: true }],
  workspace_members: [{ user_id: "u1", workspace_id: "w1", role_key: "sales", status: "active" }],
  roles: [{ key: "sales", label: "Vertrieb", rank: 1 }],
  permissions: [{ key: "crm.read" }],
  role_permissions: [{ role_key: "sales", permission_key: "crm.read" }],
  organizations: { id: "o1", name: "Demo GmbH" },
};

describe("fetchBootstrap", () => {
  it("reads the seven tables at once, then the organization of the first active membership", async () => {
    const requests = serve(base);
    const bootstrap = await fetchBootstrap("u1");
    const paths = requests.map((r) => new URL(r.url).pathname.replace("/rest/v1/", ""));
    expect(paths.slice(0, 7).sort()).toEqual(
      ["organization_members", "permissions", "profiles", "role_permissions", "roles", "workspace_members", "workspaces"],
    );
    expect(paths[7]).toBe("organizations");
    expect(new URL(requests[7]!.url).searchParams.get("id")).toBe("eq.o1");
    expect(bootstrap.organizationMembership?.organization_id).toBe("o1");
    expect(bootstrap.organization).toEqual({ id: "o1", name: "Demo GmbH" });
    expect(Object.keys(bootstrap)).toEqual([
      "profile", "organization", "organizationMembership", "workspaces", "workspaceMemberships", "roles", "permissions", "rolePermissions",
    ]);
  });

  it("gives no membership and reads no organization when none is active", async () => {
    const requests = serve({ ...base, organization_members: [{ user_id: "u1", organization_id: "o1", status: "invited" }] });
    const bootstrap = await fetchBootstrap("u1");
    expect(bootstrap.organizationMembership).toBeNull();
    expect(bootstrap.organization).toBeNull();
    expect(requests).toHaveLength(7);
  });

  it("throws the first error in the order of the reads", async () => {
    serve({
      ...base,
      roles: { error: { message: "roles broke", code: "42P01" } },
      workspaces: { error: { message: "workspaces broke", code: "PGRST205" } },
    });
    await expect(fetchBootstrap("u1")).rejects.toMatchObject({ message: "workspaces broke", code: "PGRST205" });
  });

  it("fails when the organization cannot be read", async () => {
    serve({ ...base, organizations: { error: { message: "no org", code: "PGRST116" } } });
    await expect(fetchBootstrap("u1")).rejects.toMatchObject({ code: "PGRST116" });
  });
});

import { afterEach, describe, expect, it } from "vitest";
import { connectivity, OFFLINE_ERROR_MESSAGE } from "../../data/connectivity";
import { DEFAULT_ERROR_FALLBACK } from "../../data/errorTranslator";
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
import { TEAM_ERROR_TEXTS } from "./teamErrors";
import { json, stubBackend, type Sent } from "./testing";

const original = globalThis.fetch;
afterEach(() => {
  globalThis.fetch = original;
  connectivity.report(true);
});

const answer = (respond: (sent: Sent) => Response) => stubBackend(respond);

const WORKSPACES = [
  { id: "w1", name: "Nord" },
  { id: "w2", name: "Süd" },
];

describe("fetchOrgMembers", () => {
  it("joins members, profiles and the organization's workspace memberships in the members' order", async () => {
    const sent = answer(({ url }) => {
      if (url.pathname.endsWith("/organization_members"))
        return json([
          { user_id: "u1", role_key: "admin", status: "active", created_at: "2026-01-01" },
          { user_id: "u2", role_key: "sales", status: "disabled", created_at: "2026-01-02" },
          { user_id: "u3", role_key: "sales", status: "active", created_at: "2026-01-03" },
        ]);
      if (url.pathname.endsWith("/profiles"))
        return json([
          { id: "u1", full_name: "Anna Albrecht", email: "anna@demo.rivo" },
          { id: "u2", full_name: null, email: "ben@demo.rivo" },
        ]);
      return json([
        { user_id: "u1", workspace_id: "w2", role_key: "manager", status: "active", workspaces: { organization_id: "o1" } },
        { user_id: "u1", workspace_id: "w1", role_key: "admin", status: "active", workspaces: { organization_id: "o1" } },
        { user_id: "u2", workspace_id: "w9", role_key: "sales", status: "disabled", workspaces: { organization_id: "o1" } },
      ]);
    });
    const members = await fetchOrgMembers("o1", WORKSPACES);
    expect(members).toEqual([
      {
        userId: "u1",
        fullName: "Anna Albrecht",
        email: "anna@demo.rivo",
        orgRoleKey: "admin",
        orgStatus: "active",
        workspaceRoles: [
          { workspaceId: "w2", workspaceName: "Süd", roleKey: "manager", status: "active" },
          { workspaceId: "w1", workspaceName: "Nord", roleKey: "admin", status: "active" },
        ],
      },
      {
        userId: "u2",
        fullName: null,
        email: "ben@demo.rivo",
        orgRoleKey: "sales",
        orgStatus: "disabled",
        workspaceRoles: [{ workspaceId: "w9", workspaceName: "Unbekannt", roleKey: "sales", status: "disabled" }],
      },
      { userId: "u3", fullName: null, email: null, orgRoleKey: "sales", orgStatus: "active", workspaceRoles: [] },
    ]);
    const [orgRead, profileRead, workspaceRead] = sent.map((s) => s.url.searchParams);
    expect(Object.fromEntries(orgRead!)).toEqual({
      select: "user_id,role_key,status,created_at",
      organization_id: "eq.o1",
      order: "created_at.asc",
    });
    expect(profileRead!.get("id")).toBe("in.(u1,u2,u3)");
    // Only rows of this organization's workspaces, whatever their status.
    expect(Object.fromEntries(workspaceRead!)).toEqual({
      select: "user_id,workspace_id,role_key,status,workspaces!inner(organization_id)",
      user_id: "in.(u1,u2,u3)",
      "workspaces.organization_id": "eq.o1",
    });
  });

  it("reads nothing more without members, and passes a read error on unchanged", async () => {
    const none = answer(() => json([]));
    expect(await fetchOrgMembers("o1", WORKSPACES)).toEqual([]);
    expect(none).toHaveLength(1);
    answer(({ url }) =>
      url.pathname.endsWith("/organization_members")
        ? json([{ user_id: "u1", role_key: "admin", status: "active", created_at: "x" }])
        : json({ message: "permission denied for table profiles", code: "42501" }, 403),
    );
    await expect(fetchOrgMembers("o1", WORKSPACES)).rejects.toMatchObject({ message: "permission denied for table profiles", code: "42501" });
  });
});

describe("fetchPendingInvitations", () => {
  it("reads all columns of the organization's pending invitations that have not expired, newest first", async () => {
    const sent = answer(() => json([{ id: "i1" }]));
    expect(await fetchPendingInvitations("o1", new Date("2026-03-02T10:00:00Z"))).toEqual([{ id: "i1" }]);
    expect(Object.fromEntries(sent[0]!.url.searchParams)).toEqual({
      select: "*",
      organization_id: "eq.o1",
      status: "eq.pending",
      expires_at: "gt.2026-03-02T10:00:00.000Z",
      order: "created_at.desc",
    });
  });
});

describe("createInvitation", () => {
  it.each([
    [
      "name and workspaces in selection order, each with the organization role",
      { email: "a@x.test", fullName: "Jo", orgRoleKey: "sales", workspaceIds: ["w2", "w1"] },
      {
        _email: "a@x.test",
        _full_name: "Jo",
        _org_role_key: "sales",
        _workspace_roles: [
          { workspace_id: "w2", role_key: "sales" },
          { workspace_id: "w1", role_key: "sales" },
        ],
      },
    ],
    [
      "no name, no workspace",
      { email: "a@x.test", orgRoleKey: "viewer", workspaceIds: [] },
      { _email: "a@x.test", _org_role_key: "viewer", _workspace_roles: [] },
    ],
  ])("sends %s", async (_name, input, body) => {
    const sent = answer(() => json({ ok: true, token: "T", email_sent: true }));
    expect(await createInvitation(input)).toEqual({ ok: true, token: "T", email_sent: true });
    expect(sent[0]!.url.pathname).toBe("/rest/v1/rpc/create_invitation");
    expect(sent[0]!.body).toEqual(body);
  });

  it.each([
    ["a refusal in the result", () => json({ ok: false, error: "only_owner_invites_owner" }), TEAM_ERROR_TEXTS.only_owner_invites_owner],
    ["a refusal without code", () => json({ ok: false }), DEFAULT_ERROR_FALLBACK],
    ["an empty answer", () => json(null), DEFAULT_ERROR_FALLBACK],
    ["a call error", () => json({ message: "permission_denied", code: "P0001" }, 400), TEAM_ERROR_TEXTS.permission_denied],
  ])("throws the German text of %s", async (_name, respond, text) => {
    answer(respond);
    await expect(createInvitation({ email: "a@x.test", orgRoleKey: "sales", workspaceIds: [] })).rejects.toThrow(text);
  });

  it("offline, fails at once with the offline text", async () => {
    const sent = answer(() => json({ ok: true }));
    connectivity.report(false);
    await expect(createInvitation({ email: "a@x.test", orgRoleKey: "sales", workspaceIds: [] })).rejects.toThrow(OFFLINE_ERROR_MESSAGE);
    expect(sent).toHaveLength(0);
  });
});

describe("the member functions", () => {
  it.each([
    ["revoke_invitation", () => revokeInvitation("i1"), { _invitation_id: "i1" }],
    ["set_org_role", () => setOrgRole("u1", "sales"), { _user_id: "u1", _role_key: "sales" }],
    ["set_workspace_role", () => setWorkspaceRole("w1", "u1", "sales"), { _workspace_id: "w1", _user_id: "u1", _role_key: "sales" }],
    ["remove_workspace_member", () => removeWorkspaceMember("w1", "u1"), { _workspace_id: "w1", _user_id: "u1" }],
    ["deactivate_member", () => deactivateMember("u1"), { _user_id: "u1" }],
  ])("%s sends its named arguments and throws its refusal in German", async (fn, call, body) => {
    const sent = answer(() => new Response(null, { status: 204 }));
    await call();
    expect([sent[0]!.url.pathname, sent[0]!.body]).toEqual([`/rest/v1/rpc/${fn}`, body]);
    answer(() => json({ message: "last_owner_protected", code: "P0001" }, 400));
    await expect(call()).rejects.toThrow(TEAM_ERROR_TEXTS.last_owner_protected);
  });
});

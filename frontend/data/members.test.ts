import { afterEach, describe, expect, it } from "vitest";
import { displayNameFor, fetchProfilesByIds, fetchWorkspaceMembers } from "./members";
import { installFakeFetch, jsonResponse, type FakeRoute } from "./testing/fakeFetch";

let restore = () => {};
afterEach(() => restore());

function fake(route: FakeRoute) {
  const installed = installFakeFetch(route);
  restore = installed.restore;
  return installed.requests;
}

describe("displayNameFor", () => {
  it.each([
    { member: null, expected: "Unbekannt" },
    { member: { fullName: "  Uta Demo ", email: "u@x.test" }, expected: "Uta Demo" },
    { member: { fullName: "   ", email: "u@x.test" }, expected: "u@x.test" },
    { member: { fullName: "   ", email: "" }, expected: "Unbekannt" },
    { member: { fullName: null, email: null }, expected: "Unbekannt" },
  ])("shows $member as $expected", ({ member, expected }) => {
    expect(displayNameFor(member)).toBe(expected);
  });
});

describe("member reads", () => {
  it("sends no request for an empty id list", async () => {
    const requests = fake(() => jsonResponse([]));
    expect((await fetchProfilesByIds([])).size).toBe(0);
    expect(requests).toHaveLength(0);
  });

  it("reads no profiles for a workspace without active members", async () => {
    const requests = fake(() => jsonResponse([]));
    expect(await fetchWorkspaceMembers("w1")).toEqual([]);
    expect(requests.map((r) => new URL(r.url).pathname)).toEqual(["/rest/v1/workspace_members"]);
    const query = new URL(requests[0]!.url).searchParams;
    expect(query.get("select")).toBe("user_id,role_key");
    expect(query.get("workspace_id")).toBe("eq.w1");
    expect(query.get("status")).toBe("eq.active");
  });

  it("joins the members with their profiles in row order, absent profiles as null", async () => {
    const requests = fake((url) =>
      url.pathname.endsWith("/workspace_members")
        ? jsonResponse([
            { user_id: "b", role_key: "sales" },
            { user_id: "a", role_key: "admin" },
          ])
        : jsonResponse([{ id: "a", full_name: "Anna", email: "a@x.test" }]),
    );
    expect(await fetchWorkspaceMembers("w1")).toEqual([
      { userId: "b", fullName: null, email: null, roleKey: "sales" },
      { userId: "a", fullName: "Anna", email: "a@x.test", roleKey: "admin" },
    ]);
    const profiles = new URL(requests[1]!.url).searchParams;
    expect(profiles.get("select")).toBe("id,full_name,email");
    expect(profiles.get("id")).toBe("in.(b,a)");
  });

  it("throws the backend's error", async () => {
    fake(() => jsonResponse({ message: "permission denied", code: "42501" }, 403));
    await expect(fetchProfilesByIds(["a"])).rejects.toMatchObject({ message: "permission denied", code: "42501" });
  });
});

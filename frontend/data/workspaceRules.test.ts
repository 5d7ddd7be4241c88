import { describe, expect, it } from "vitest";
import { bootstrapFixture, membership } from "./testing/bootstrapFixture";
import { activeWorkspaceOf, hasPermission, memberWorkspacesOf, validSelection } from "./workspaceRules";

const none = bootstrapFixture([]);
const one = bootstrapFixture([membership("w1", "sales"), membership("w2", "viewer", "invited")]);
const two = bootstrapFixture([membership("w1", "viewer"), membership("w2", "sales")]);

describe("member workspaces", () => {
  it("are the visible workspaces with an active membership, in the order of workspaces", () => {
    expect(memberWorkspacesOf(two).map((w) => w.id)).toEqual(["w1", "w2"]);
    expect(memberWorkspacesOf(one).map((w) => w.id)).toEqual(["w1"]);
    expect(memberWorkspacesOf(undefined)).toEqual([]);
  });

  it("give no active workspace for ALL, none or a foreign id", () => {
    const members = memberWorkspacesOf(two);
    expect(activeWorkspaceOf(members, "w2")?.name).toBe("Süd");
    expect(activeWorkspaceOf(members, "ALL")).toBeNull();
    expect(activeWorkspaceOf(members, null)).toBeNull();
    expect(activeWorkspaceOf(members, "w3")).toBeNull();
  });
});

describe("keeping the selection valid", () => {
  it.each([
    { name: "a stored member id stays", bootstrap: two, stored: "w2", expected: "w2" },
    { name: "a stored ALL stays with several workspaces", bootstrap: two, stored: "ALL", expected: "ALL" },
    { name: "a stored ALL becomes the single workspace", bootstrap: one, stored: "ALL", expected: "w1" },
    { name: "a stored ALL becomes null without workspaces", bootstrap: none, stored: "ALL", expected: null },
    { name: "a foreign id becomes the single workspace", bootstrap: one, stored: "w3", expected: "w1" },
    { name: "a foreign id becomes ALL with several", bootstrap: two, stored: "w3", expected: "ALL" },
    { name: "a foreign id becomes null without workspaces", bootstrap: none, stored: "w3", expected: null },
    { name: "no selection picks the single workspace", bootstrap: one, stored: null, expected: "w1" },
    { name: "no selection picks ALL with several", bootstrap: two, stored: null, expected: "ALL" },
    { name: "no selection stays null without workspaces", bootstrap: none, stored: null, expected: null },
  ])("$name", ({ bootstrap, stored, expected }) => {
    expect(validSelection(memberWorkspacesOf(bootstrap), stored)).toBe(expected);
  });
});

describe("permissions", () => {
  it.each([
    { name: "granted by a role in the selected workspace", bootstrap: two, selection: "w2", key: "crm.write", expected: true },
    { name: "not granted in the selected workspace", bootstrap: two, selection: "w1", key: "crm.write", expected: false },
    { name: "granted in one workspace under ALL", bootstrap: two, selection: "ALL", key: "crm.write", expected: true },
    { name: "granted nowhere under ALL", bootstrap: two, selection: "ALL", key: "team.invite", expected: false },
    { name: "a selected id that is no member workspace", bootstrap: two, selection: "w3", key: "crm.read", expected: false },
    { name: "an inactive membership grants nothing", bootstrap: one, selection: "w2", key: "crm.read", expected: false },
    { name: "no selection", bootstrap: two, selection: null, key: "crm.read", expected: false },
    { name: "no bootstrap data", bootstrap: undefined, selection: "w1", key: "crm.read", expected: false },
  ])("$name", ({ bootstrap, selection, key, expected }) => {
    expect(hasPermission(bootstrap, selection, key)).toBe(expected);
  });
});

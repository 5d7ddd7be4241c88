import { describe, expect, it } from "vitest";
import type { WorkspaceMember } from "../../data/members";
import { assigneeNamesFor } from "./LeadList";

const ANNA: WorkspaceMember = { userId: "u1", fullName: "Anna Albrecht", email: "anna@demo.rivo", roleKey: "sales" };

describe("assignee names of lead rows", () => {
  it.each([
    ["no assignee", [ANNA], null, null],
    ["a loaded member", [ANNA], "u1", "Anna Albrecht"],
    ["a former member", [ANNA], "u9", "Unbekannt"],
    ["anyone while the members load", undefined, "u1", "Unbekannt"],
  ] as const)("%s", (_case, members, userId, expected) => {
    expect(assigneeNamesFor(members)(userId)).toBe(expected);
  });
});

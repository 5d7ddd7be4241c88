import { describe, expect, it } from "vitest";
import type { PermissionKey } from "../../backend";
import { createFlows, visibleCreateEntries } from "../../ui/app/create/createEntries";
import { CreateTaskFlow } from "./CreateTaskFlow";
import "./registerCreateFlow";

describe("the create menu's task entry", () => {
  it("mounts CreateTaskFlow", () => {
    expect(createFlows.task).toBe(CreateTaskFlow);
  });

  it.each([
    { granted: ["tasks.write"], shown: true },
    { granted: ["tasks.read", "tasks.assign", "crm.write"], shown: false },
  ])("with $granted the entry shown is $shown", ({ granted, shown }) => {
    const keys = visibleCreateEntries((key: PermissionKey) => granted.includes(key)).map((e) => e.key);
    expect(keys.includes("task")).toBe(shown);
  });
});

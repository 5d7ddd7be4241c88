import { describe, expect, it } from "vitest";
import type { PermissionKey } from "../../../data";
import { createFlows, visibleCreateEntries } from "../create/createEntries";
import { keyOfFile } from "../lazyByFileName";

describe("components found by file name", () => {
  it.each([
    ["../../../planning/tasks/task.createFlow.tsx", ".createFlow", "task"],
    ["/src/crm/lead.detailPanel.tsx", ".detailPanel", "lead"],
    ["../../../planning/tasks/CreateTaskFlow.tsx", ".createFlow", null],
    ["../../../x/.createFlow.tsx", ".createFlow", null],
  ])("%s with %s → %s", (file, suffix, key) => {
    expect(keyOfFile(file, suffix)).toBe(key);
  });

  it.each([
    { key: "task", granted: "tasks.write", others: ["tasks.read", "tasks.assign", "crm.write"] },
    { key: "event", granted: "calendar.write", others: ["calendar.read", "tasks.write"] },
  ] as const)("offers the $key flow in the create menu with $granted only", ({ key, granted, others }) => {
    expect(createFlows[key]).toBeDefined();
    const shown = (rights: readonly string[]) => visibleCreateEntries((p: PermissionKey) => rights.includes(p)).map((e) => e.key);
    expect(shown([granted])).toContain(key);
    expect(shown(others)).not.toContain(key);
  });
});

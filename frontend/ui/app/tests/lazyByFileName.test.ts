import { describe, expect, it } from "vitest";
import type { PermissionKey } from "../../../backend";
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

  it("offers the task flow of planning/tasks in the create menu, for tasks.write only", () => {
    expect(createFlows.task).toBeDefined();
    const shown = (granted: string[]) => visibleCreateEntries((key: PermissionKey) => granted.includes(key)).map((e) => e.key);
    expect(shown(["tasks.write"])).toContain("task");
    expect(shown(["tasks.read", "tasks.assign", "crm.write"])).not.toContain("task");
  });
});

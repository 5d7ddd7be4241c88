import { QueryClient } from "@tanstack/react-query";
import { describe, expect, it } from "vitest";
import { refreshAfterCapture } from "./saveQueries";

describe("refreshing after a capture", () => {
  it("marks the workspace's tasks, calendar, CRM, briefing and inbox and every lead's documents stale, nothing else", async () => {
    const client = new QueryClient();
    const keys: [string, unknown[], boolean][] = [
      ["task list", ["tasks", "w1", "mine", "u1", {}], true],
      ["week", ["calendar", "w1", "2026-03-02", "2026-03-09"], true],
      ["suggested context", ["calendar", "w1", "capture-context", "2026-03-02T06:00:00.000Z"], true],
      ["lead list", ["crm", "w1", "leads", "mine", {}], true],
      ["briefing", ["briefing", "w1"], true],
      ["a lead's documents", ["documents", "lead", "l9"], true],
      ["the user's inbox", ["quickcapture", "local-inbox", "w1", "u1"], true],
      ["another workspace's tasks", ["tasks", "w2", "mine", "u1", {}], false],
      ["another workspace's inbox", ["quickcapture", "local-inbox", "w2", "u1"], false],
      ["a lead by id", ["crm", "lead", "l9"], false],
      ["notifications", ["notifications", "u1"], false],
    ];
    for (const [, key] of keys) client.setQueryData(key, 1);
    await refreshAfterCapture(client, "w1");
    const stale = keys.map(([name, key]) => [name, client.getQueryState(key)?.isInvalidated]);
    expect(stale).toEqual(keys.map(([name, , expected]) => [name, expected]));
  });
});

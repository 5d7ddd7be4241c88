import { describe, expect, it } from "vitest";
import { leadCountText, pipelineSubtitle, queryFilters, withFilter } from "./leadFilters";

describe("lead filters as query keys", () => {
  it.each([
    { filters: {}, search: "", scope: "all" as const, expected: {} },
    { filters: { status: "WON" as const }, search: "", scope: "all" as const, expected: { status: "WON" } },
    { filters: { assigneeId: "u1", priority: "HIGH" as const }, search: "Kiel", scope: "all" as const, expected: { assigneeId: "u1", priority: "HIGH", search: "Kiel" } },
    // "Meine" has no assignee filter: a chosen assignee stays out of its key.
    { filters: { assigneeId: "u1", stageId: "s1" }, search: "", scope: "mine" as const, expected: { stageId: "s1" } },
    { filters: { stageId: "" as string }, search: "", scope: "all" as const, expected: {} },
  ])("$scope $filters + $search", ({ filters, search, scope, expected }) => {
    const query = queryFilters(filters, search, scope);
    expect(query).toStrictEqual(expected);
    expect(Object.keys(query)).toEqual(Object.keys(expected));
  });

  it("sets one field and keeps the others; clearing removes the key itself", () => {
    const set = withFilter(withFilter({}, "status", "WON"), "priority", "LOW");
    expect(set).toStrictEqual({ status: "WON", priority: "LOW" });
    const cleared = withFilter(set, "status", null);
    expect(cleared).toStrictEqual({ priority: "LOW" });
    expect("status" in cleared).toBe(false);
    expect(JSON.stringify(withFilter(cleared, "priority", null))).toBe(JSON.stringify({}));
  });
});

describe("lead counts", () => {
  it.each([
    [[{ lead_count: 3 }, { lead_count: 2 }, { lead_count: 1 }], "6 Leads in der Pipeline"],
    [[{ lead_count: 1 }, { lead_count: null }], "1 Lead in der Pipeline"],
    [[], "0 Leads in der Pipeline"],
  ])("%j → %s", (overview, text) => {
    expect(pipelineSubtitle(overview)).toBe(text);
  });

  it.each([
    [0, "0 Leads"],
    [1, "1 Lead"],
    [2, "2 Leads"],
  ])("%i → %s", (n, text) => expect(leadCountText(n)).toBe(text));
});

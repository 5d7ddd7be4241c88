import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it } from "vitest";

import { TEXT_LIMITS } from "./textLimits";

// The backend's limits as its migration sets them: value_checks.limit_text('table', 'column', n).
function backendLimits(): Record<string, number> {
  const sql = readFileSync(resolve(__dirname, "../../backend/sql/120_value_limits.sql"), "utf8");
  const limits: Record<string, number> = {};
  for (const [, table, column, max] of sql.matchAll(/limit_text\('(\w+)', '(\w+)', (\d+)\)/g)) limits[`${table}.${column}`] = Number(max);
  return limits;
}

describe("TEXT_LIMITS", () => {
  it("are the backend's own limits of those columns", () => {
    const backend = backendLimits();
    expect(Object.keys(backend).length).toBeGreaterThan(30);
    for (const [column, max] of Object.entries(TEXT_LIMITS)) expect([column, backend[column]]).toEqual([column, max]);
  });
});

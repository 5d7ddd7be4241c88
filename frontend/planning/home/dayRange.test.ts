process.env.TZ = "Europe/Berlin";
import { describe, expect, it } from "vitest";
import { dayRangeOf } from "./dayRange";

describe("dayRangeOf", () => {
  it.each([
    ["2026-12-16", "2026-12-15T23:00:00.000Z", "2026-12-16T23:00:00.000Z"],
    // Daylight-saving time begins: a 23-hour day.
    ["2026-03-29", "2026-03-28T23:00:00.000Z", "2026-03-29T22:00:00.000Z"],
    // …and ends: a 25-hour day.
    ["2026-10-25", "2026-10-24T22:00:00.000Z", "2026-10-25T23:00:00.000Z"],
    ["2026-12-31", "2026-12-30T23:00:00.000Z", "2026-12-31T23:00:00.000Z"],
  ])("%s runs from %s to %s", (key, start, end) => {
    expect(dayRangeOf(key)).toEqual({ start, end });
  });
});

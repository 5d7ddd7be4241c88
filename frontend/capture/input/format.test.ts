import { describe, expect, it } from "vitest";
import { formatDuration } from "./format";

describe("formatDuration", () => {
  it.each([
    [0, "0:00"],
    [7_999, "0:07"],
    [65_400, "1:05"],
    [750_000, "12:30"],
    [600_000, "10:00"],
  ])("%s ms read %s", (ms, text) => {
    expect(formatDuration(ms)).toBe(text);
  });
});

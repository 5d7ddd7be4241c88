import { describe, expect, it } from "vitest";
import { barPercent, computePipelineMetrics, formatWinRate } from "./metrics";

const stages = [
  { id: "open1", is_won: false, is_lost: false },
  { id: "open2", is_won: false, is_lost: false },
  { id: "won", is_won: true, is_lost: false },
  { id: "lost", is_won: false, is_lost: true },
];
const row = (stage_id: string, lead_count: number | null, potential_value_sum: number | null) => ({ stage_id, lead_count, potential_value_sum });

describe("computePipelineMetrics", () => {
  it.each([
    {
      name: "open values add up, closed stages count leads",
      overview: [row("open1", 3, 1234.56), row("open2", 1, 10000), row("won", 2, 500), row("lost", 1, 700)],
      metrics: { openValue: 11234.56, wonCount: 2, lostCount: 1, winRate: 2 / 3 },
    },
    {
      name: "no closed lead gives no win rate",
      overview: [row("open1", 4, 100)],
      metrics: { openValue: 100, wonCount: 0, lostCount: 0, winRate: null },
    },
    {
      name: "missing counts and sums count as 0",
      overview: [row("open1", null, null), row("won", null, 5), row("lost", 2, null)],
      metrics: { openValue: 0, wonCount: 0, lostCount: 2, winRate: 0 },
    },
    {
      name: "rows of stages not in the pipeline are skipped",
      overview: [row("elsewhere", 9, 9999), row("won", 1, 0)],
      metrics: { openValue: 0, wonCount: 1, lostCount: 0, winRate: 1 },
    },
    { name: "no rows", overview: [], metrics: { openValue: 0, wonCount: 0, lostCount: 0, winRate: null } },
  ])("$name", ({ overview, metrics }) => {
    expect(computePipelineMetrics(stages, overview)).toEqual(metrics);
  });

  it("a stage marked both won and lost counts as won", () => {
    expect(computePipelineMetrics([{ id: "s", is_won: true, is_lost: true }], [row("s", 2, 10)])).toMatchObject({ wonCount: 2, lostCount: 0 });
  });
});

describe("formatWinRate", () => {
  it.each([
    { winRate: 2 / 3, text: "67 %" },
    { winRate: 57 / 200, text: "29 %" },
    { winRate: 0, text: "0 %" },
    { winRate: 1, text: "100 %" },
    { winRate: null, text: "\u2014" },
  ])("$winRate → $text", ({ winRate, text }) => {
    expect(formatWinRate(winRate)).toBe(text);
  });
});

describe("barPercent", () => {
  const sums = (...values: (number | null)[]) => values.map((potential_value_sum) => ({ potential_value_sum }));
  it.each([
    { name: "the largest stage fills the track", value: 8000, overview: sums(8000, 2000, 0), percent: 100 },
    { name: "others in proportion to the largest", value: 2000, overview: sums(8000, 2000, 0), percent: 25 },
    { name: "an empty stage keeps the 2 % floor", value: 0, overview: sums(8000, 2000, 0), percent: 2 },
    { name: "a share under 2 % is raised to 2", value: 100, overview: sums(8000, 100), percent: 2 },
    { name: "a share just over 2 % is kept", value: 250, overview: sums(10000, 250), percent: 2.5 },
    { name: "all sums 0: L is 1, every bar 2 %", value: 0, overview: sums(0, 0, null), percent: 2 },
    { name: "sums under 1: L is still 1", value: 0.5, overview: sums(0.5, 0.25), percent: 50 },
    { name: "no overview rows: L is 1", value: 0, overview: sums(), percent: 2 },
  ])("$name", ({ value, overview, percent }) => {
    expect(barPercent(value, overview)).toBeCloseTo(percent, 10);
  });
});

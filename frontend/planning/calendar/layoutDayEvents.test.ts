process.env.TZ = "Europe/Berlin";
import { describe, expect, it } from "vitest";
import { layoutDayEvents } from "./layoutDayEvents";
import type { DayEventSpan, EventLayout } from "./types";

const DAY = new Date(2025, 9, 14);
const at = (h: number, m = 0, dayOffset = 0) => new Date(2025, 9, 14 + dayOffset, h, m);
const span = (id: string, start: Date, end: Date): DayEventSpan => ({ id, start, end });
const compactOf = (layouts: EventLayout[]) => layouts.map((l) => [l.id, l.startMinute, l.endMinute, l.lane, l.laneCount]);

describe("layoutDayEvents", () => {
  it.each([
    {
      name: "two overlapping events share a cluster of two lanes",
      spans: [span("a", at(9), at(10)), span("b", at(9, 30), at(10, 30))],
      expected: [["a", 540, 600, 0, 2], ["b", 570, 630, 1, 2]],
    },
    {
      name: "an event starting at the cluster's end opens a new cluster",
      spans: [span("a", at(9), at(10)), span("b", at(10), at(11))],
      expected: [["a", 540, 600, 0, 1], ["b", 600, 660, 0, 1]],
    },
    {
      name: "the longer of two equal starts takes lane 0 and a later event reuses a freed lane",
      spans: [span("short", at(9), at(10)), span("next", at(10), at(11)), span("long", at(9), at(12))],
      expected: [["long", 540, 720, 0, 2], ["short", 540, 600, 1, 2], ["next", 600, 660, 1, 2]],
    },
    {
      name: "three mutual overlaps need three lanes",
      spans: [span("a", at(9), at(11)), span("b", at(9, 30), at(10, 30)), span("c", at(10), at(12))],
      expected: [["a", 540, 660, 0, 3], ["b", 570, 630, 1, 3], ["c", 600, 720, 2, 3]],
    },
    {
      name: "a five-minute event is laid out as twenty",
      spans: [span("a", at(9), at(9, 5))],
      expected: [["a", 540, 560, 0, 1]],
    },
    {
      name: "an event at 23:50 ends at the day's end",
      spans: [span("a", at(23, 50), at(23, 55))],
      expected: [["a", 1430, 1440, 0, 1]],
    },
    {
      name: "an event begun the day before starts at minute 0, one running past midnight ends at 1440",
      spans: [span("before", at(22, 0, -1), at(2)), span("after", at(22), at(2, 0, 1))],
      expected: [["before", 0, 120, 0, 1], ["after", 1320, 1440, 0, 1]],
    },
    {
      name: "equal starts and ends keep the input order",
      spans: [span("x", at(14), at(15)), span("y", at(14), at(15))],
      expected: [["x", 840, 900, 0, 2], ["y", 840, 900, 1, 2]],
    },
    {
      name: "times round to the nearest minute",
      spans: [span("a", new Date(2025, 9, 14, 9, 0, 31), new Date(2025, 9, 14, 9, 40, 29))],
      expected: [["a", 541, 580, 0, 1]],
    },
  ])("$name", ({ spans, expected }) => {
    expect(compactOf(layoutDayEvents(spans, DAY))).toEqual(expected);
  });

  it("clusters differ in width on one day", () => {
    const layouts = layoutDayEvents([span("a", at(9), at(10)), span("b", at(9), at(10)), span("lone", at(13), at(14))], DAY);
    expect(layouts.map((l) => l.laneCount)).toEqual([2, 2, 1]);
  });

  it.each([
    ["the clocks go forward", new Date(2026, 2, 29), 1380],
    ["the clocks go back", new Date(2026, 9, 25), 1500],
  ])("keeps events at their wall-clock hour on the day %s", (_, day, dayLength) => {
    const next = new Date(day.getFullYear(), day.getMonth(), day.getDate() + 1);
    expect((next.getTime() - day.getTime()) / 60_000).toBe(dayLength);
    const tenToEleven = span("a", new Date(day.getFullYear(), day.getMonth(), day.getDate(), 10), new Date(day.getFullYear(), day.getMonth(), day.getDate(), 11));
    const toMidnight = span("b", new Date(day.getFullYear(), day.getMonth(), day.getDate(), 23), next);
    expect(compactOf(layoutDayEvents([tenToEleven, toMidnight], day))).toEqual([["a", 600, 660, 0, 1], ["b", 1380, 1440, 0, 1]]);
  });
});

// A small deterministic generator, so a failing case can be replayed by its seed.
function random(seed: number) {
  let state = seed >>> 0;
  return () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

describe("layoutDayEvents on random days", { timeout: 15_000 }, () => {
  it("keeps its invariants on 200 random days", () => {
    for (let seed = 1; seed <= 200; seed += 1) {
      const next = random(seed);
      const count = 1 + Math.floor(next() * 25);
      const spans = Array.from({ length: count }, (_, i) => {
        // Quarter-hour grid so that touching and equal times occur often; some spans leave the day.
        const start = Math.floor(next() * 104) * 15 - 60;
        const length = Math.floor(next() * 16) * 15;
        return span(`e${i}`, new Date(2025, 9, 14, 0, start), new Date(2025, 9, 14, 0, start + length));
      });
      const layouts = layoutDayEvents(spans, DAY);
      const context = `seed ${seed}`;
      expect(layouts.map((l) => l.id).sort(), context).toEqual(spans.map((s) => s.id).sort());

      // Clusters: consecutive runs; a run ends where the next event starts at or after every end so far.
      let clusterEnd = -1;
      let cluster: EventLayout[] = [];
      const clusters: EventLayout[][] = [];
      for (const layout of layouts) {
        expect(layout.startMinute, context).toBeGreaterThanOrEqual(0);
        expect(layout.endMinute, context).toBeLessThanOrEqual(1440);
        expect(layout.endMinute - layout.startMinute, context).toBeGreaterThanOrEqual(Math.min(20, 1440 - layout.startMinute));
        if (cluster.length > 0 && layout.startMinute >= clusterEnd) {
          clusters.push(cluster);
          cluster = [];
        }
        cluster.push(layout);
        clusterEnd = Math.max(cluster.length === 1 ? -1 : clusterEnd, layout.endMinute);
      }
      clusters.push(cluster);

      for (const members of clusters) {
        const laneCount = members[0]!.laneCount;
        // Lanes used without gaps, and every member carries the cluster's count.
        expect(new Set(members.map((m) => m.lane)).size, context).toBe(laneCount);
        expect(Math.max(...members.map((m) => m.lane)), context).toBe(laneCount - 1);
        expect(members.every((m) => m.laneCount === laneCount), context).toBe(true);
        // No two overlapping events share a lane.
        for (const a of members) {
          for (const b of members) {
            if (a === b || a.lane !== b.lane) continue;
            expect(a.endMinute <= b.startMinute || b.endMinute <= a.startMinute, `${context}: ${a.id} and ${b.id}`).toBe(true);
          }
        }
      }
      // Touching clusters: the next cluster starts at or after every end of the one before.
      for (let i = 1; i < clusters.length; i += 1) {
        const previousEnd = Math.max(...clusters[i - 1]!.map((m) => m.endMinute));
        expect(clusters[i]![0]!.startMinute, context).toBeGreaterThanOrEqual(previousEnd);
      }
      // Within the whole day, lanes of different clusters never overlap in time either way.
      for (let i = 0; i < clusters.length; i += 1) {
        for (let j = i + 1; j < clusters.length; j += 1) {
          const endI = Math.max(...clusters[i]!.map((m) => m.endMinute));
          expect(Math.min(...clusters[j]!.map((m) => m.startMinute)), context).toBeGreaterThanOrEqual(endI);
        }
      }
    }
  });
});

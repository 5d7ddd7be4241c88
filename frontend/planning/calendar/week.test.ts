process.env.TZ = "Europe/Berlin";
import { describe, expect, it } from "vitest";
import { addDays, coversDay, dayKey, formatWeekTitle, groupEventsByDay, startOfWeek } from "./week";
import type { CalendarEvent } from "./types";

const local = (y: number, m: number, d: number, h = 0, min = 0) => new Date(y, m - 1, d, h, min);

describe("week helpers", () => {
  it("runs in Europe/Berlin", () => {
    expect(Intl.DateTimeFormat().resolvedOptions().timeZone).toBe("Europe/Berlin");
  });

  it.each([
    ["a Wednesday", local(2025, 10, 15, 14, 30), local(2025, 10, 13)],
    ["a Monday at midnight", local(2025, 10, 13), local(2025, 10, 13)],
    ["a Sunday late", local(2025, 10, 19, 23, 59), local(2025, 10, 13)],
    ["a Sunday in the next year", local(2026, 1, 4, 12), local(2025, 12, 29)],
    ["the Sunday the clocks go forward", local(2026, 3, 29, 12), local(2026, 3, 23)],
    ["the Monday after it", local(2026, 3, 30, 8), local(2026, 3, 30)],
    ["the Sunday the clocks go back", local(2026, 10, 25, 2, 30), local(2026, 10, 19)],
    ["the Monday after that", local(2026, 10, 26, 0, 30), local(2026, 10, 26)],
  ])("startOfWeek of %s is its Monday 00:00", (_, date, monday) => {
    const start = startOfWeek(date);
    expect(start.getTime()).toBe(monday.getTime());
    expect([start.getDay(), start.getHours(), start.getMinutes()]).toEqual([1, 0, 0]);
  });

  it.each([
    ["over the spring change", local(2026, 3, 23), 7, "2026-03-30", 0, 167],
    ["over the autumn change", local(2026, 10, 19), 7, "2026-10-26", 0, 169],
    ["back over the autumn change", local(2026, 10, 26, 9, 15), -7, "2026-10-19", 9, -169],
    ["into the change day at noon", local(2026, 3, 28, 12), 1, "2026-03-29", 12, 23],
  ])("addDays %s keeps the wall clock", (_, from, n, key, hour, hours) => {
    const moved = addDays(from, n);
    expect([dayKey(moved), moved.getHours()]).toEqual([key, hour]);
    expect((moved.getTime() - from.getTime()) / 3_600_000).toBe(hours);
    expect(from.getTime()).not.toBe(moved.getTime());
  });

  it("writes day keys with two-digit month and day", () => {
    expect([dayKey(local(2026, 1, 5, 23, 59)), dayKey(local(2025, 12, 31))]).toEqual(["2026-01-05", "2025-12-31"]);
  });

  it.each([
    ["two years", local(2025, 12, 29), "29. Dezember 2025 – 4. Januar 2026"],
    ["two months", local(2025, 10, 27), "27. Oktober – 2. November 2025"],
    ["one month", local(2025, 10, 6), "6. – 12. Oktober 2025"],
    ["March with its umlaut", local(2026, 2, 23), "23. Februar – 1. März 2026"],
  ])("formatWeekTitle across %s", (_, monday, title) => {
    expect(formatWeekTitle(monday)).toBe(title);
  });
});

function event(id: string, start: Date, end: Date, extra: Partial<CalendarEvent> = {}): CalendarEvent {
  return {
    id,
    title: id,
    description: null,
    start_at: start.toISOString(),
    end_at: end.toISOString(),
    all_day: false,
    location: null,
    meeting_url: null,
    status: "CONFIRMED",
    visibility: "workspace",
    company_id: null,
    contact_id: null,
    lead_id: null,
    workspace_id: "w1",
    created_by: null,
    companies: null,
    contacts: null,
    ...extra,
  };
}

describe("groupEventsByDay", () => {
  const monday = local(2025, 10, 13);
  const days = (grouped: ReturnType<typeof groupEventsByDay>, id: string) =>
    grouped.filter(([, events]) => events.some((e) => e.id === id)).map(([key]) => key);

  it.each([
    ["a plain event", event("a", local(2025, 10, 14, 9), local(2025, 10, 14, 10)), ["2025-10-14"]],
    ["one across midnight", event("b", local(2025, 10, 16, 22), local(2025, 10, 17, 2)), ["2025-10-16", "2025-10-17"]],
    ["one begun on the Sunday before", event("c", local(2025, 10, 12, 21), local(2025, 10, 13, 7, 30)), ["2025-10-13"]],
    ["one ending at midnight", event("d", local(2025, 10, 14, 23), local(2025, 10, 15)), ["2025-10-14"]],
    ["one of no length at midnight", event("e", local(2025, 10, 15), local(2025, 10, 15)), ["2025-10-15"]],
    ["one of no length at the week's very start", event("e0", local(2025, 10, 13), local(2025, 10, 13)), ["2025-10-13"]],
    ["one of no length where the next week starts", event("e7", local(2025, 10, 20), local(2025, 10, 20)), []],
    ["an all-day event", event("f", local(2025, 10, 15), local(2025, 10, 16), { all_day: true }), ["2025-10-15"]],
    ["three all-day days", event("g", local(2025, 10, 15), local(2025, 10, 18), { all_day: true }), ["2025-10-15", "2025-10-16", "2025-10-17"]],
    ["one running past Sunday", event("h", local(2025, 10, 19, 20), local(2025, 10, 20, 1)), ["2025-10-19"]],
  ])("shows %s on every day it covers", (_, e, expected) => {
    const grouped = groupEventsByDay([e], monday);
    expect(grouped.map(([key]) => key)).toEqual(["2025-10-13", "2025-10-14", "2025-10-15", "2025-10-16", "2025-10-17", "2025-10-18", "2025-10-19"]);
    expect(days(grouped, e.id)).toEqual(expected);
  });

  it("keeps the read order within a day", () => {
    const a = event("a", local(2025, 10, 14, 8), local(2025, 10, 14, 9));
    const b = event("b", local(2025, 10, 14, 10), local(2025, 10, 14, 11));
    const over = event("over", local(2025, 10, 13, 22), local(2025, 10, 14, 1));
    const grouped = groupEventsByDay([over, a, b], monday);
    expect(grouped[1]![1].map((e) => e.id)).toEqual(["over", "a", "b"]);
  });

  it("counts the day's own midnight in and the next one out", () => {
    const day = local(2025, 10, 14);
    const next = local(2025, 10, 15);
    expect(coversDay(event("x", local(2025, 10, 13, 23), local(2025, 10, 14)), day, next)).toBe(false);
    expect(coversDay(event("x", local(2025, 10, 13, 23), local(2025, 10, 14, 0, 1)), day, next)).toBe(true);
  });
});

// Weeks in local time: their first day, their days, their title, and which events cover which day.
import { pad2 } from "../../ui/dates/calendar";
import { MONTH_NAMES } from "./germanDates";
import type { CalendarEvent, DayEvents } from "./types";

/** Monday 00:00:00.000 of the week that holds `date`; a Sunday belongs to the week begun six days earlier. */
export function startOfWeek(date: Date): Date {
  const back = (date.getDay() + 6) % 7;
  return new Date(date.getFullYear(), date.getMonth(), date.getDate() - back);
}

/** A copy moved by `n` calendar days, keeping its wall-clock time across daylight-saving changes. */
export function addDays(date: Date, n: number): Date {
  const moved = new Date(date.getTime());
  moved.setDate(moved.getDate() + n);
  return moved;
}

/** The local date as yyyy-mm-dd. */
export function dayKey(date: Date): string {
  return `${String(date.getFullYear()).padStart(4, "0")}-${pad2(date.getMonth() + 1)}-${pad2(date.getDate())}`;
}

/** The local midnight of a yyyy-mm-dd key. */
export function dayOfKey(key: string): Date {
  const [year, month, day] = key.split("-").map(Number);
  return new Date(year!, month! - 1, day!);
}

/** "29. Dezember 2025 – 4. Januar 2026", "27. Oktober – 2. November 2025" or "6. – 12. Oktober 2025". */
export function formatWeekTitle(weekStart: Date): string {
  const end = addDays(weekStart, 6);
  const d1 = weekStart.getDate();
  const d2 = end.getDate();
  const m1 = MONTH_NAMES[weekStart.getMonth()];
  const m2 = MONTH_NAMES[end.getMonth()];
  if (weekStart.getFullYear() !== end.getFullYear()) {
    return `${d1}. ${m1} ${weekStart.getFullYear()} – ${d2}. ${m2} ${end.getFullYear()}`;
  }
  if (weekStart.getMonth() !== end.getMonth()) return `${d1}. ${m1} – ${d2}. ${m2} ${end.getFullYear()}`;
  return `${d1}. – ${d2}. ${m2} ${end.getFullYear()}`;
}

/** The seven local midnights of the week beginning at `weekStart`. */
export function weekDays(weekStart: Date): Date[] {
  return Array.from({ length: 7 }, (_, i) => new Date(weekStart.getFullYear(), weekStart.getMonth(), weekStart.getDate() + i));
}

/** An event's span in milliseconds; one of no length lasts a millisecond, so it counts for the day it opens. */
function spanOf(event: Pick<CalendarEvent, "start_at" | "end_at">): [number, number] {
  const start = Date.parse(event.start_at);
  return [start, Math.max(Date.parse(event.end_at), start + 1)];
}

/**
 * Whether the event covers any part of the day from `dayStart` up to `nextDayStart`. An event of no
 * length counts for the day it stands on, so an event at midnight belongs to the day it opens.
 */
export function coversDay(event: Pick<CalendarEvent, "start_at" | "end_at">, dayStart: Date, nextDayStart: Date): boolean {
  const [start, end] = spanOf(event);
  return start < nextDayStart.getTime() && end > dayStart.getTime();
}

/** The week's seven days in order, each with every event that covers it, in the read's order. */
export function groupEventsByDay(events: readonly CalendarEvent[], weekStart: Date): DayEvents[] {
  const days = weekDays(weekStart);
  const last = days[6]!;
  const bounds = [...days, new Date(last.getFullYear(), last.getMonth(), last.getDate() + 1)].map((day) => day.getTime());
  const lists: CalendarEvent[][] = days.map(() => []);
  // Each event's times are read once, not once per day: a crowded week holds hundreds.
  for (const event of events) {
    const [start, end] = spanOf(event);
    for (let i = 0; i < 7; i++) if (start < bounds[i + 1]! && end > bounds[i]!) lists[i]!.push(event);
  }
  return days.map((day, i) => [dayKey(day), lists[i]!] as const);
}

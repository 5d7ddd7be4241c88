// Parsers, validators and converters of the date field and the date-time field.
import { calendarDate, formatGermanDate, formatGermanDateTime, parseIso, startOfLocalDay, withClock } from "./calendar";
import { resolveGermanDateTime } from "./resolveGermanDateTime";

const RE_ISO_DATE = /^(\d{4})-(\d{1,2})-(\d{1,2})$/;
const RE_GERMAN_DATE = /^(\d{1,2})\.(\d{1,2})\.(\d{2}|\d{4})?$/;
const RE_ISO_DATE_TIME = /^(\d{4})-(\d{1,2})-(\d{1,2})[ T](\d{1,2})[:.](\d{2})$/;
const RE_GERMAN_DATE_TIME = /^(\d{1,2})\.(\d{1,2})\.(\d{2}|\d{4})?,?\s+(\d{1,2})(?:[:.](\d{2}))?\s*(?:uhr)?$/i;
const RE_HAS_TIME = /\b\d{1,2}:\d{2}\b|\b\d{1,2}\s*uhr\b/i;

export { calendarDate };

/**
 * Day and month as written, with an optional two- or four-digit year. Without a year: this year's
 * date, or next year's when this year's lies before today.
 */
export function germanDate(dayText: string, monthText: string, yearText: string | undefined, now: Date = new Date()): Date | null {
  const day = Number(dayText);
  const month = Number(monthText);
  if (yearText) {
    const year = yearText.length === 2 ? 2000 + Number(yearText) : Number(yearText);
    return calendarDate(year, month, day);
  }
  const thisYear = calendarDate(now.getFullYear(), month, day);
  if (!thisYear) return null;
  if (thisYear.getTime() < startOfLocalDay(now).getTime()) return calendarDate(now.getFullYear() + 1, month, day);
  return thisYear;
}

/** The local date at 12:00 that a date field's text names, or null. */
export function parseDateInput(text: string, now: Date = new Date()): Date | null {
  const trimmed = text.trim();
  if (!trimmed) return null;
  let m = RE_ISO_DATE.exec(trimmed);
  if (m) return calendarDate(Number(m[1]), Number(m[2]), Number(m[3]));
  m = RE_GERMAN_DATE.exec(trimmed);
  if (m) return germanDate(m[1] ?? "", m[2] ?? "", m[3], now);
  const resolved = resolveGermanDateTime(trimmed, now);
  if (!resolved) return null;
  const noon = new Date(resolved.date.getTime());
  noon.setHours(12, 0, 0, 0);
  return noon;
}

export function isValidDateInput(text: string, now: Date = new Date()): boolean {
  return text.trim() === "" || parseDateInput(text, now) !== null;
}

export function dateInputToIso(text: string, now: Date = new Date()): string | undefined {
  return parseDateInput(text, now)?.toISOString();
}

export function isoToDateInput(iso: string | null | undefined): string {
  const date = parseIso(iso);
  return date ? formatGermanDate(date) : "";
}

/** The local date and time that a date-time field's text names, or null. */
export function parseDateTimeInput(text: string, now: Date = new Date()): Date | null {
  const trimmed = text.trim();
  if (!trimmed) return null;
  let m = RE_ISO_DATE_TIME.exec(trimmed);
  if (m) {
    const date = calendarDate(Number(m[1]), Number(m[2]), Number(m[3]));
    return date && withClock(date, Number(m[4]), Number(m[5]));
  }
  m = RE_GERMAN_DATE_TIME.exec(trimmed);
  if (m) {
    const date = germanDate(m[1] ?? "", m[2] ?? "", m[3], now);
    return date && withClock(date, Number(m[4]), m[5] ? Number(m[5]) : 0);
  }
  if (RE_HAS_TIME.test(trimmed)) return resolveGermanDateTime(trimmed, now)?.date ?? null;
  return null;
}

export function isValidDateTimeInput(text: string, now: Date = new Date()): boolean {
  return parseDateTimeInput(text, now) !== null;
}

export function dateTimeInputToIso(text: string, now: Date = new Date()): string | undefined {
  return parseDateTimeInput(text, now)?.toISOString();
}

export function isoToDateTimeInput(iso: string | null | undefined): string {
  const date = parseIso(iso);
  return date ? formatGermanDateTime(date) : "";
}

/** The default start of a new appointment: now, moved forward to the next full or half hour. */
export function defaultEventStart(now: Date = new Date()): Date {
  const start = new Date(now.getTime());
  start.setSeconds(0, 0);
  const rest = start.getMinutes() % 30;
  if (rest !== 0) start.setMinutes(start.getMinutes() + 30 - rest);
  return start;
}

// Local calendar helpers shared by the resolver, the form fields and the due labels.

/** The local date at 12:00 of that day, or null when the numbers form no such date (no carrying). */
export function calendarDate(year: number, month: number, day: number): Date | null {
  if (![year, month, day].every(Number.isInteger)) return null;
  const date = new Date(2000, 0, 1, 12, 0, 0, 0);
  // setFullYear keeps years below 100 as written (the constructor maps them to 19xx).
  date.setFullYear(year, month - 1, day);
  if (date.getFullYear() !== year || date.getMonth() !== month - 1 || date.getDate() !== day) return null;
  return date;
}

export function startOfLocalDay(date: Date): Date {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate());
}

/** The local midnight `days` calendar days after the day of `date` (safe across daylight-saving changes). */
export function addLocalDays(date: Date, days: number): Date {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate() + days);
}

export function isValidClock(hours: number, minutes: number): boolean {
  return Number.isInteger(hours) && Number.isInteger(minutes) && hours >= 0 && hours <= 23 && minutes >= 0 && minutes <= 59;
}

/** A copy of `date` at the given local time, or null when that time is not on the clock. */
export function withClock(date: Date, hours: number, minutes: number): Date | null {
  if (!isValidClock(hours, minutes)) return null;
  const result = new Date(date.getTime());
  result.setHours(hours, minutes, 0, 0);
  return isValidDate(result) ? result : null;
}

export function isValidDate(date: Date): boolean {
  return !Number.isNaN(date.getTime());
}

export function pad2(value: number): string {
  return String(value).padStart(2, "0");
}

export function formatGermanDate(date: Date): string {
  return `${pad2(date.getDate())}.${pad2(date.getMonth() + 1)}.${String(date.getFullYear()).padStart(4, "0")}`;
}

export function formatGermanDateTime(date: Date): string {
  return `${formatGermanDate(date)} ${pad2(date.getHours())}:${pad2(date.getMinutes())}`;
}

/** Reads an ISO text; null for an empty or unreadable value. */
export function parseIso(iso: string | null | undefined): Date | null {
  if (!iso) return null;
  const date = new Date(iso);
  return isValidDate(date) ? date : null;
}

// The day the home screen's agenda reads.
import { dayOfKey } from "../calendar";

export interface DayRange {
  start: string;
  end: string;
}

/** Local midnight of the day and the same wall-clock time one calendar day later, as ISO-8601 texts. */
export function dayRangeOf(key: string): DayRange {
  const start = dayOfKey(key);
  const end = new Date(start.getFullYear(), start.getMonth(), start.getDate() + 1);
  return { start: start.toISOString(), end: end.toISOString() };
}

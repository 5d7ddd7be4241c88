// German day and month names and the calendar's date texts, composed from their parts so that every
// web engine shows the same characters.
import { pad2 } from "../../ui/dates/calendar";

export const WEEKDAY_NAMES = ["Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"] as const;
export const SHORT_WEEKDAY_NAMES = ["So.", "Mo.", "Di.", "Mi.", "Do.", "Fr.", "Sa."] as const;
export const MONTH_NAMES = [
  "Januar",
  "Februar",
  "März",
  "April",
  "Mai",
  "Juni",
  "Juli",
  "August",
  "September",
  "Oktober",
  "November",
  "Dezember",
] as const;

/** "14:05". */
export function clockText(date: Date): string {
  return `${pad2(date.getHours())}:${pad2(date.getMinutes())}`;
}

/** "Montag, 13. Oktober". */
export function longDayText(date: Date): string {
  return `${WEEKDAY_NAMES[date.getDay()]}, ${date.getDate()}. ${MONTH_NAMES[date.getMonth()]}`;
}

/** "Montag, 13. Oktober 2025". */
export function longDateText(date: Date): string {
  return `${longDayText(date)} ${date.getFullYear()}`;
}

/** "13.10.2025": day and month without leading zeros. */
export function shortDateText(date: Date): string {
  return `${date.getDate()}.${date.getMonth() + 1}.${date.getFullYear()}`;
}

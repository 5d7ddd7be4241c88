// The short German label of a due date that lists and cards show.
import { formatGermanDate, parseIso, startOfLocalDay } from "./calendar";

export type DueTone = "none" | "overdue" | "today" | "soon" | "later";

export interface DueDescription {
  label: string;
  tone: DueTone;
}

const WEEKDAY_LONG = ["Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"] as const;
const DAY_MS = 86_400_000;

export function describeDueDate(iso: string | null | undefined, now: Date = new Date()): DueDescription {
  const due = parseIso(iso);
  if (!due) return { label: "Ohne Datum", tone: "none" };
  // Rounding keeps a 23- or 25-hour day of a daylight-saving change at one day.
  const days = Math.round((startOfLocalDay(due).getTime() - startOfLocalDay(now).getTime()) / DAY_MS);
  if (days === -1) return { label: "Seit gestern fällig", tone: "overdue" };
  if (days < -1) return { label: `Seit ${-days} Tagen fällig`, tone: "overdue" };
  if (days === 0) return { label: "Heute", tone: "today" };
  if (days === 1) return { label: "Morgen", tone: "soon" };
  if (days <= 6) return { label: WEEKDAY_LONG[due.getDay()] ?? "", tone: "soon" };
  return { label: formatGermanDate(due), tone: "later" };
}

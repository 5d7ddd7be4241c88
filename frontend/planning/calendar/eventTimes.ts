// The time texts of one event: the detail card's line, the property rows and the grid's labels.
import { clockText, longDateText, shortDateText } from "./germanDates";
import { dayKey } from "./week";

type Timed = { start_at: string; end_at: string; all_day: boolean };

/** "Montag, 13. Oktober 2025 · 09:00 – 10:00", "… · ganztägig" or "… · 22:00 bis 14.10.2025 02:00". */
export function detailTimeLine(event: Timed): string {
  const start = new Date(event.start_at);
  const end = new Date(event.end_at);
  const day = longDateText(start);
  if (event.all_day) return `${day} · ganztägig`;
  if (dayKey(start) === dayKey(end)) return `${day} · ${clockText(start)} – ${clockText(end)}`;
  return `${day} · ${clockText(start)} bis ${shortDateText(end)} ${clockText(end)}`;
}

/** "13.10.2025 09:00", or the date alone for an all-day event. */
export function propertyTimeText(iso: string, allDay: boolean): string {
  const date = new Date(iso);
  return allDay ? shortDateText(date) : `${shortDateText(date)} ${clockText(date)}`;
}

/** "{title}, {HH:MM} bis {HH:MM}": the accessible label of a block in the grid. */
export function blockLabel(event: { title: string; start_at: string; end_at: string }): string {
  return `${event.title}, ${clockText(new Date(event.start_at))} bis ${clockText(new Date(event.end_at))}`;
}

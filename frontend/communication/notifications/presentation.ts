// How a notification row reads: its relative time, its icon and where a tap leads.
import { Bell, Briefcase, Calendar, Mail, Radar, SquareCheckBig, type IconGlyph } from "../../ui/kit";
import type { AppNotification } from "./types";
import { RecordPath } from "../../ui/app/routing/appPaths";

const MINUTE_MS = 60_000;

function twoDigits(n: number): string {
  return String(n).padStart(2, "0");
}

/** "gerade eben", "vor 5 Min.", "vor 3 Std.", "gestern", "vor 4 Tagen", else the date; halves round up. */
export function formatRelativeTime(iso: string, now: Date = new Date()): string {
  const then = new Date(iso);
  const minutes = Math.round((now.getTime() - then.getTime()) / MINUTE_MS);
  if (minutes < 1) return "gerade eben";
  if (minutes < 60) return `vor ${minutes} Min.`;
  const hours = Math.round(minutes / 60);
  if (hours < 24) return `vor ${hours} Std.`;
  const days = Math.round(hours / 24);
  if (days === 1) return "gestern";
  if (days < 7) return `vor ${days} Tagen`;
  return `${twoDigits(then.getDate())}.${twoDigits(then.getMonth() + 1)}.${then.getFullYear()}`;
}

export const NOTIFICATION_ENTITY_ICONS: Readonly<Record<string, IconGlyph>> = {
  lead: Briefcase,
  task: SquareCheckBig,
  calendar_event: Calendar,
  event: Calendar,
  email_thread: Mail,
  thread: Mail,
  kesto_run: Radar,
};

export function notificationIcon(entityType: string | null): IconGlyph {
  return (entityType !== null && Object.hasOwn(NOTIFICATION_ENTITY_ICONS, entityType) && NOTIFICATION_ENTITY_ICONS[entityType]) || Bell;
}


/** What a tap does: mark the row read when it is unread, and open a lead when it names one. */
export function notificationTarget(row: Pick<AppNotification, "read_at" | "entity_type" | "entity_id">): {
  markRead: boolean;
  route: string | null;
} {
  return {
    markRead: row.read_at === null,
    route: row.entity_type === "lead" && row.entity_id ? RecordPath.lead(row.entity_id) : null,
  };
}

// What a capture is about: the appointment that just ended or is running, and its short label.
import type { CalendarEvent } from "../planning/calendar";
import type { CaptureContext, QuickCaptureEntry } from "./types";

/** An appointment counts as just ended for this long after its end. */
export const CONTEXT_WINDOW_AFTER_END_MS = 10_800_000;

/** The event that ended last within the window, else the first one running, else null. */
export function pickContextEvent(events: readonly CalendarEvent[], now: Date): CalendarEvent | null {
  const at = now.getTime();
  const timed = events.filter((e) => !e.all_day);
  let ended: CalendarEvent | null = null;
  let endedAt = -Infinity;
  for (const e of timed) {
    const end = Date.parse(e.end_at);
    if (end <= at && at - end <= CONTEXT_WINDOW_AFTER_END_MS && end > endedAt) {
      ended = e;
      endedAt = end;
    }
  }
  if (ended) return ended;
  return timed.find((e) => Date.parse(e.start_at) <= at && Date.parse(e.end_at) > at) ?? null;
}

export function contextFromEvent(event: CalendarEvent, suggested = true): CaptureContext {
  const context: CaptureContext = { kind: "event", title: event.title, eventId: event.id };
  if (event.lead_id) context.leadId = event.lead_id;
  if (event.company_id) context.companyId = event.company_id;
  const company = event.companies?.name;
  if (company) {
    context.companyName = company;
    if (event.lead_id) context.leadName = company;
  }
  context.startAt = event.start_at;
  context.endAt = event.end_at;
  context.suggested = suggested;
  return context;
}

/** "läuft gerade", "gerade beendet", "endete vor 5 Min.", "endete vor 2 Std." or the start "14:30". */
export function describeContextTime(context: CaptureContext, now: Date): string | undefined {
  if (context.kind !== "event" || !context.startAt || !context.endAt) return undefined;
  const at = now.getTime();
  const start = Date.parse(context.startAt);
  const end = Date.parse(context.endAt);
  if (start <= at && end > at) return "läuft gerade";
  if (end <= at) {
    const minutes = Math.round((at - end) / 60_000);
    if (minutes < 1) return "gerade beendet";
    if (minutes < 60) return `endete vor ${minutes} Min.`;
    return `endete vor ${Math.round(minutes / 60)} Std.`;
  }
  const startDate = new Date(start);
  const p = (n: number) => String(n).padStart(2, "0");
  return `${p(startDate.getHours())}:${p(startDate.getMinutes())}`;
}

function withContextLink(entry: QuickCaptureEntry, context: CaptureContext, leadName: string | undefined): QuickCaptureEntry {
  const {
    matchedLeadId: _lead,
    matchedLeadName: _leadName,
    matchedCompanyId: _company,
    matchedCompanyName: _companyName,
    linkedEventId: _event,
    ...rest
  } = entry;
  const out: QuickCaptureEntry = { ...rest };
  if (context.leadId) {
    out.matchedLeadId = context.leadId;
    if (leadName !== undefined) out.matchedLeadName = leadName;
  }
  if (context.companyId) out.matchedCompanyId = context.companyId;
  if (context.companyName) out.matchedCompanyName = context.companyName;
  if (context.eventId) out.linkedEventId = context.eventId;
  return out;
}

/** Links unlinked entries to the context; unclear entries become one conversation note on its lead. */
export function applyCaptureContext(
  entries: readonly QuickCaptureEntry[],
  context: CaptureContext | null,
): QuickCaptureEntry[] {
  if (!context) return [...entries];
  const leadId = context.leadId;
  const leadName = context.leadName ?? context.companyName;
  const linked = (e: QuickCaptureEntry) => Boolean(e.matchedLeadId ?? e.matchedCompanyId);
  const unclear = entries.filter((e) => e.type === "unclear");
  const mapped = entries
    .filter((e) => e.type !== "unclear")
    .map((entry): QuickCaptureEntry => {
      switch (entry.type) {
        case "note": {
          if (linked(entry) || !leadId) return entry;
          const out: QuickCaptureEntry = { ...entry, matchedLeadId: leadId };
          if (leadName !== undefined) out.matchedLeadName = leadName;
          return out;
        }
        case "task":
        case "event":
        case "document":
          if (linked(entry)) {
            return entry.linkedEventId || !context.eventId ? entry : { ...entry, linkedEventId: context.eventId };
          }
          return withContextLink(entry, context, leadName);
        default:
          return entry;
      }
    });
  if (unclear.length === 0 || !leadId) return [...mapped, ...unclear];
  const joined = unclear.map((e) => e.rawText.trim()).join("\n");
  const existing = mapped.findIndex((e) => e.type === "note" && e.matchedLeadId === leadId);
  if (existing >= 0) {
    const note = mapped[existing] as QuickCaptureEntry;
    // Saving takes a note's description before its raw text: append where it will be kept.
    const appended =
      note.description !== undefined
        ? { ...note, description: `${note.description.trim()}\n${joined}`, rawText: `${note.rawText.trim()}\n${joined}` }
        : { ...note, rawText: `${note.rawText.trim()}\n${joined}` };
    return mapped.map((e, i) => (i === existing ? appended : e));
  }
  const first = unclear[0] as QuickCaptureEntry;
  const note: QuickCaptureEntry = {
    id: first.id,
    type: "note",
    title: `Gesprächsnotiz: ${context.title}`,
    rawText: joined,
    matchedLeadId: leadId,
  };
  if (leadName !== undefined) note.matchedLeadName = leadName;
  if (context.eventId) note.linkedEventId = context.eventId;
  return [note, ...mapped];
}

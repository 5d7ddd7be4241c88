// What the preview says about the entries: its heading, each row's meta line, detail line and
// warning, and when the editor's "Übernehmen" may be pressed.
import { dateTimeInputToIso, isValidDateTimeInput } from "../../ui/dates";
import type { QuickCaptureEntry, QuickCaptureType } from "../types";
import { quickCaptureTypeLabels } from "../vocabulary";

export function previewHeading(count: number): string {
  return count === 1 ? "1 Eintrag erkannt" : `${count} Einträge erkannt`;
}

const rowTime = new Intl.DateTimeFormat("de-DE", { weekday: "short", day: "2-digit", month: "2-digit", hour: "2-digit", minute: "2-digit" });

export function entryMetaLine(entry: QuickCaptureEntry): string {
  const parts: string[] = [quickCaptureTypeLabels[entry.type] ?? entry.type];
  if (entry.resolvedStartAt) {
    const at = new Date(entry.resolvedStartAt);
    if (!Number.isNaN(at.getTime())) parts.push(rowTime.format(at) + (entry.isDateAmbiguous ? " (geschätzt)" : ""));
  }
  if (entry.matchedLeadName) parts.push(`→ ${entry.matchedLeadName}`);
  else if (entry.matchedCompanyName) parts.push(`→ ${entry.matchedCompanyName}`);
  else if (entry.matchedLeadId) parts.push("→ Lead verknüpft");
  return parts.join(" · ");
}

/** The second text of a row, or nothing when it is empty or repeats the title. */
export function entryDetailLine(entry: QuickCaptureEntry): string | undefined {
  let detail: string | undefined;
  if (entry.type === "document") detail = entry.documentSummary || entry.attachment?.fileName;
  else if (entry.type === "note") detail = entry.description || entry.rawText;
  else detail = entry.description;
  return detail && detail !== entry.title ? detail : undefined;
}

/** An entry "Alle speichern" may store: not one of a type the user may not save. */
export function isSaveable(entry: QuickCaptureEntry): boolean {
  return entry.deniedType === undefined;
}

export const NOTHING_SAVEABLE_TEXT =
  "Du darfst diese Einträge in diesem Arbeitsbereich nicht speichern. Tippe einen an, um ihn als Idee auf diesem Gerät abzulegen.";

/**
 * What a save that left entries behind stored, for the sheet's foot; nothing when every entry was
 * saved (the sheet then closes and the toasts tell the rest).
 */
export function saveOutcomeText(results: readonly { status: "saved" | "failed" }[]): string | null {
  const saved = results.filter((r) => r.status === "saved").length;
  const total = results.length;
  if (saved === total) return null;
  if (saved > 0) return `${saved} von ${total} Einträgen gespeichert. Die übrigen stehen noch hier.`;
  return total === 1 ? "Der Eintrag wurde nicht gespeichert." : `Keiner der ${total} Einträge wurde gespeichert.`;
}

export function entryWarning(entry: QuickCaptureEntry): string | undefined {
  if (entry.type === "unclear") return entry.reasonUnclear || "Bitte Typ wählen.";
  if ((entry.type === "note" || entry.type === "document") && !entry.matchedLeadId) return "Bitte einen Lead zuordnen.";
  if (entry.type === "event" && !entry.resolvedStartAt) return "Bitte Datum ergänzen.";
  return undefined;
}

export interface PendingEdit {
  title: string;
  type: QuickCaptureType;
  dateText: string;
  companyId?: string;
  companyName?: string;
  leadId?: string;
  leadName?: string;
}

/** "Übernehmen": a title, a readable or empty date, a date for an appointment, a lead for a note or document. */
export function canApplyEdit(pending: PendingEdit, now: Date = new Date()): boolean {
  if (pending.title.trim() === "") return false;
  if (pending.dateText.trim() !== "" && !isValidDateTimeInput(pending.dateText, now)) return false;
  if (pending.type === "event" && !dateTimeInputToIso(pending.dateText, now)) return false;
  if ((pending.type === "note" || pending.type === "document") && !pending.leadId) return false;
  return true;
}

export interface QuickCaptureEntryChanges {
  title: string;
  type: QuickCaptureType;
  resolvedStartAt: string | undefined;
  isDateAmbiguous: false;
  matchedCompanyId: string | undefined;
  matchedCompanyName: string | undefined;
  matchedLeadId: string | undefined;
  matchedLeadName: string | undefined;
}

/** The changes "Übernehmen" hands over; absent fields are named as undefined so they are removed. */
export function editChanges(pending: PendingEdit, now: Date = new Date()): QuickCaptureEntryChanges {
  return {
    title: pending.title.trim(),
    type: pending.type,
    resolvedStartAt: dateTimeInputToIso(pending.dateText, now),
    isDateAmbiguous: false,
    matchedCompanyId: pending.companyId,
    matchedCompanyName: pending.companyId ? pending.companyName : undefined,
    matchedLeadId: pending.leadId,
    matchedLeadName: pending.leadId ? pending.leadName : undefined,
  };
}

/** Choosing another company drops the pending lead. */
export function withCompany(pending: PendingEdit, company: { id: string; name: string }): PendingEdit {
  if (company.id === pending.companyId) return pending;
  const { leadId: _lead, leadName: _leadName, ...rest } = pending;
  return { ...rest, companyId: company.id, companyName: company.name };
}

// The words and small rules of the e-mail suggestions and the mailbox card.
import { Calendar as CalendarIcon, SquareCheckBig, StickyNote, type IconGlyph, type Tone } from "../../ui/kit";
import type { EmailAccount, EmailSuggestion } from "./types";

export const SUGGESTION_TYPE_LABELS: Readonly<Record<string, string>> = { task: "Aufgabe", event: "Termin", note: "Notiz" };
const SUGGESTION_TYPE_ICONS: Readonly<Record<string, IconGlyph>> = { task: SquareCheckBig, event: CalendarIcon, note: StickyNote };

export const suggestionTypeLabel = (type: string): string | undefined =>
  Object.hasOwn(SUGGESTION_TYPE_LABELS, type) ? SUGGESTION_TYPE_LABELS[type] : undefined;
export const suggestionTypeIcon = (type: string): IconGlyph =>
  (Object.hasOwn(SUGGESTION_TYPE_ICONS, type) ? SUGGESTION_TYPE_ICONS[type] : undefined) ?? SquareCheckBig;

export function confidenceLabel(confidence: number | null | undefined): string | null {
  if (confidence === null || confidence === undefined || Number.isNaN(confidence)) return null;
  if (confidence >= 0.85) return "sehr sicher";
  if (confidence >= 0.6) return "wahrscheinlich";
  return "unsicher";
}

export function splitSuggestions(list: readonly EmailSuggestion[]): { open: EmailSuggestion[]; autoCreated: EmailSuggestion[] } {
  return { open: list.filter((s) => s.status === "open"), autoCreated: list.filter((s) => s.status === "auto_created") };
}

export function senderLabel(suggestion: Pick<EmailSuggestion, "sender_name" | "sender_email">): string {
  return suggestion.sender_name?.trim() || suggestion.sender_email?.trim() || "Unbekannter Absender";
}

export function mailboxStatus(account: Pick<EmailAccount, "sync_status" | "sync_enabled">): { label: string; tone: Tone } {
  if (account.sync_status === "error") return { label: "Fehler beim Abruf", tone: "danger" };
  return account.sync_enabled ? { label: "Aktiv", tone: "success" } : { label: "Pausiert", tone: "warning" };
}

const ADDRESS = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

export interface MailboxForm {
  emailAddress: string;
  password: string;
  host: string;
  port: string;
  username: string;
}

/** Whether "Verbinden" may run: an address, a password (blanks count), a server and a port above 0. */
export function canConnectMailbox(form: MailboxForm): boolean {
  const port = Number(form.port);
  return ADDRESS.test(form.emailAddress.trim()) && form.password !== "" && form.host.trim() !== "" && form.port.trim() !== "" && port > 0;
}

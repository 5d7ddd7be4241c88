// The texts of the conversation screens: subjects, addresses, the AI's summary and label, times, and
// which drafts still wait for approval.
import type { EmailDraft, EmailMessage, EmailThread } from "../types";

export const NO_SUBJECT = "(kein Betreff)";

/** The subject as shown: trimmed, "(kein Betreff)" when blank or missing. */
export function subjectLabel(subject: string | null | undefined): string {
  const trimmed = subject?.trim() ?? "";
  return trimmed === "" ? NO_SUBJECT : trimmed;
}

/** The subject of a reply: "Re: " and the subject as stored, untrimmed; "Re:" without one. */
export function replySubject(subject: string | null | undefined): string {
  return subject === null || subject === undefined || subject === "" ? "Re:" : `Re: ${subject}`;
}

/** The text entries of a participant list; anything but a list has none. */
export function participantAddresses(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((entry): entry is string => typeof entry === "string") : [];
}

const isPlainObject = (value: unknown): value is Record<string, unknown> =>
  value !== null && typeof value === "object" && !Array.isArray(value);

function firstText(record: Record<string, unknown>, keys: readonly string[]): string | null {
  for (const key of keys) {
    const entry = record[key];
    if (typeof entry === "string" && entry.trim() !== "") return entry.trim();
  }
  return null;
}

function jsonText(value: unknown): string | null {
  try {
    return JSON.stringify(value) ?? null;
  } catch {
    return null;
  }
}

/** The AI summary of a conversation: a text, an object holding one, or else the value as JSON. */
export function extractAiSummaryText(value: unknown): string | null {
  if (value === null || value === undefined) return null;
  if (typeof value === "string") return value.trim() === "" ? null : value.trim();
  if (isPlainObject(value)) return firstText(value, ["summary", "text", "content", "result"]) ?? jsonText(value);
  return jsonText(value);
}

/** The AI label of a conversation: a text, or an object holding one; nothing else counts. */
export function extractAiClassificationLabel(value: unknown): string | null {
  if (value === null || value === undefined) return null;
  if (typeof value === "string") return value.trim() === "" ? null : value.trim();
  if (isPlainObject(value)) return firstText(value, ["label", "category", "type", "classification"]);
  return null;
}

/** A draft the AI wrote that is neither discarded nor sent. */
export function isWaitingDraft(draft: Pick<EmailDraft, "created_by_agent" | "status" | "sent_message_id">): boolean {
  return draft.created_by_agent === true && draft.status !== "rejected" && !draft.sent_message_id;
}

export function unreadCount(threads: readonly Pick<EmailThread, "is_read">[]): number {
  return threads.filter((thread) => thread.is_read === false).length;
}

export function messageCountLabel(count: number): string {
  return `${count} ${count === 1 ? "Nachricht" : "Nachrichten"}`;
}

/** The conversation's subtitle: its participants, or how many messages it has. */
export function threadSubtitle(addresses: readonly string[], messageCount: number): string {
  return addresses.length > 0 ? addresses.join(", ") : messageCountLabel(messageCount);
}

export function draftConfirmation(addresses: readonly string[]): string {
  const to = addresses.length > 0 ? addresses.join(", ") : "die Teilnehmer dieser Unterhaltung";
  return `Die E-Mail wird tatsächlich an ${to} verschickt. Bitte vorher den Text oben geprüft haben.`;
}

const clock = new Intl.DateTimeFormat("de-DE", { hour: "2-digit", minute: "2-digit" });
const dayMonth = new Intl.DateTimeFormat("de-DE", { day: "2-digit", month: "2-digit" });
const messageStamp = new Intl.DateTimeFormat("de-DE", { weekday: "short", day: "2-digit", month: "2-digit", hour: "2-digit", minute: "2-digit" });

const readable = (iso: string | null | undefined): Date | null => {
  if (!iso) return null;
  const date = new Date(iso);
  return Number.isNaN(date.getTime()) ? null : date;
};

const sameLocalDay = (a: Date, b: Date) => a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();

/** A list row's time: the clock for today's mail, else day and month ("14.12."). */
export function threadTime(iso: string | null | undefined, now: Date = new Date()): string | null {
  const date = readable(iso);
  if (!date) return null;
  return sameLocalDay(date, now) ? clock.format(date) : dayMonth.format(date);
}

/** When a message was sent or received: "Mo., 14.12., 09:05"; nothing without a time. */
export function messageTime(message: Pick<EmailMessage, "sent_at" | "received_at" | "created_at">): string | null {
  const date = readable(message.sent_at ?? message.received_at ?? message.created_at);
  return date ? messageStamp.format(date) : null;
}

/** The sender as a message card names it: the trimmed name, else the address. */
export function senderName(message: Pick<EmailMessage, "sender_name" | "sender_email">): string {
  return message.sender_name?.trim() || message.sender_email?.trim() || "";
}

/** A key for one send; the backend answers a repeated key with the message of the first call. */
export function newIdempotencyKey(): string {
  return `${Date.now()}-${Math.random().toString(36).slice(2)}`;
}

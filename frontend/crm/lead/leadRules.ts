// The decisions of the lead detail, apart from its components: the header's warning pill, the
// closing buttons, and what the score, value and next-step sheets accept and send.
import type { Tone } from "../../ui/kit";
import { dateInputToIso, isoToDateInput, isValidDateInput } from "../../ui/dates";
import type { Lead, LeadStatus } from "../types";
import { formatEuro, parseEuroInput } from "../../ui/money";

export interface HeaderPill {
  label: string;
  tone: Tone;
}

/** Only an ACTIVE lead warns: without a next step, or when its dated next step lies in the past. */
export function followUpPill(lead: Pick<Lead, "status" | "next_action" | "next_action_at">, now = new Date()): HeaderPill | null {
  if (lead.status !== "ACTIVE") return null;
  if (!lead.next_action) return { label: "Kein nächster Schritt", tone: "warning" };
  if (lead.next_action_at && new Date(lead.next_action_at).getTime() < now.getTime()) {
    return { label: "Nachfassen überfällig", tone: "danger" };
  }
  return null;
}

export type ClosingButton =
  | { kind: "status"; status: LeadStatus; label: string; variant: "primary" | "secondary" | "ghost" }
  | { kind: "lost"; label: string; variant: "secondary" };

/** The "Abschluss" row: an ACTIVE lead can be won, lost or paused; any other is reactivated. */
export function closingButtons(status: LeadStatus): ClosingButton[] {
  if (status === "ACTIVE") {
    return [
      { kind: "status", status: "WON", label: "Gewonnen", variant: "primary" },
      { kind: "lost", label: "Verloren", variant: "secondary" },
      { kind: "status", status: "ON_HOLD", label: "Pausieren", variant: "ghost" },
    ];
  }
  return [{ kind: "status", status: "ACTIVE", label: "Wieder aktivieren", variant: "secondary" }];
}

export const SCORE_RANGE_ERROR = "Score muss zwischen 0 und 100 liegen.";

/** A score is whole digits from 0 to 100 once trimmed; "1e2", "0x10", "7.5" and "-1" are not. */
export function parseScoreInput(text: string): number | null {
  const trimmed = text.trim();
  if (!/^\d+$/.test(trimmed)) return null;
  const score = Number(trimmed);
  return score <= 100 ? score : null;
}

export interface ScoreForm {
  score: number | null;
  /** Shown under the field while its text is not empty and not a score. */
  error: string | null;
  canSave: boolean;
}

export function scoreForm(scoreText: string, reason: string, isSaving: boolean): ScoreForm {
  const score = parseScoreInput(scoreText);
  const error = scoreText.trim() !== "" && score === null ? SCORE_RANGE_ERROR : null;
  return { score, error, canSave: score !== null && reason.trim() !== "" && !isSaving };
}

export const VALUE_INPUT_ERROR = "Bitte einen Betrag eingeben, z. B. 12.500.";

/** The stored value as the field starts with it: a decimal comma, no digit grouping. */
export function valueInputText(value: number | null | undefined): string {
  return value === null || value === undefined ? "" : String(value).replace(".", ",");
}

export type ValueForm =
  | { valid: true; amount: number | null; hint: string | null }
  | { valid: false; error: string };

/** The largest value the backend stores (a whole euro less than a million millions, with cents). */
export const MAX_LEAD_VALUE = 999_999_999_999.99;
export const VALUE_TOO_LARGE_ERROR = `Der Betrag darf höchstens ${formatEuro(MAX_LEAD_VALUE)} sein.`;

/**
 * An empty text clears the value; a readable amount the backend can store says how it will be
 * stored, a larger one is refused here rather than promised and then refused by the save.
 */
export function valueForm(text: string): ValueForm {
  const parsed = parseEuroInput(text);
  if (parsed.kind === "invalid") return { valid: false, error: VALUE_INPUT_ERROR };
  if (parsed.kind === "empty") return { valid: true, amount: null, hint: null };
  if (!(parsed.euros <= MAX_LEAD_VALUE)) return { valid: false, error: VALUE_TOO_LARGE_ERROR };
  return { valid: true, amount: parsed.euros, hint: `Wird gespeichert als ${formatEuro(parsed.euros)}.` };
}

export interface NextActionSubmission {
  nextAction: string;
  nextActionAt: string | null;
}

/**
 * What the next-step sheet sends, or null while it cannot be saved. A date left as it was keeps
 * the stored moment (its time of day too); a new date is noon of that day.
 */
export function nextActionSubmission(
  actionText: string,
  dateText: string,
  current: string | null | undefined,
  now = new Date(),
): NextActionSubmission | null {
  const nextAction = actionText.trim();
  if (nextAction === "" || !isValidDateInput(dateText)) return null;
  if (dateText.trim() === "") return { nextAction, nextActionAt: null };
  if (current && dateText.trim() === isoToDateInput(current)) return { nextAction, nextActionAt: current };
  const iso = dateInputToIso(dateText, now);
  return iso ? { nextAction, nextActionAt: iso } : null;
}

/** Day.month.year without leading zeros: 5.1.2026. */
export function shortGermanDate(iso: string): string {
  const date = new Date(iso);
  return `${date.getDate()}.${date.getMonth() + 1}.${date.getFullYear()}`;
}

/** The short date and the time with two-digit hours and minutes: 5.1.2026 09:05. */
export function shortGermanDateTime(iso: string): string {
  const date = new Date(iso);
  const two = (n: number) => String(n).padStart(2, "0");
  return `${shortGermanDate(iso)} ${two(date.getHours())}:${two(date.getMinutes())}`;
}

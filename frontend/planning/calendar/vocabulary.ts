// Labels and tones of event statuses.
import type { Tone } from "../../ui/kit";

export const eventStatusLabels: Readonly<Record<string, string>> = {
  CONFIRMED: "Bestätigt",
  CANCELLED: "Abgesagt",
  TENTATIVE: "Vorläufig",
};

const eventStatusTones: Readonly<Record<string, Tone>> = {
  CONFIRMED: "success",
  CANCELLED: "danger",
  TENTATIVE: "warning",
};

const own = (table: object, code: string) => Object.prototype.hasOwnProperty.call(table, code);

/** The label, or the code in words: NO_SHOW reads "No show". */
export function eventStatusLabel(code: string): string {
  if (own(eventStatusLabels, code)) return eventStatusLabels[code]!;
  const words = code.toLowerCase().replace(/_/g, " ");
  return words.charAt(0).toUpperCase() + words.slice(1);
}

export function eventStatusTone(code: string): Tone {
  return own(eventStatusTones, code) ? eventStatusTones[code]! : "neutral";
}

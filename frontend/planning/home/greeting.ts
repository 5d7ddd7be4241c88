// The greeting and the date line of the home screen's header.
import { longDayText } from "../calendar";

/** "Guten Morgen" before 11:00, "Guten Tag" before 18:00, else "Guten Abend", by the local hour. */
export function greetingWord(now: Date): string {
  const hour = now.getHours();
  if (hour < 11) return "Guten Morgen";
  if (hour < 18) return "Guten Tag";
  return "Guten Abend";
}

/** The first word of the name, trimmed; nothing for an empty name or one with "@" (an address). */
export function greetingFirstName(name: string | null | undefined): string | null {
  if (typeof name !== "string") return null;
  const trimmed = name.trim();
  if (trimmed === "" || trimmed.includes("@")) return null;
  return trimmed.split(/\s+/)[0] ?? null;
}

/** The greeting word with ", " and the first name, or alone without a usable name. */
export function greetingText(word: string, name?: string | null): string {
  const first = greetingFirstName(name);
  return first ? `${word}, ${first}` : word;
}

/** "Guten Tag, Anna" or, without a usable name, "Guten Tag". */
export function greetingFor(now: Date, name?: string | null): string {
  return greetingText(greetingWord(now), name);
}

/** "Mittwoch, 16. Dezember", and " · " with the workspace's name when one is given. */
export function dateLineFor(now: Date, workspaceName?: string | null): string {
  const day = longDayText(now);
  return workspaceName ? `${day} · ${workspaceName}` : day;
}

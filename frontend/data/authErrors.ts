// German texts for failed account operations. The first matching rule wins.
import { CONNECTION_ERROR_MESSAGE, isNoAnswerMessage } from "./noAnswer";

const RULES: ReadonlyArray<{ test: (text: string) => boolean; message: string }> = [
  { test: (t) => t.includes("invalid login credentials"), message: "E-Mail-Adresse oder Passwort ist falsch." },
  { test: (t) => t.includes("email not confirmed"), message: "Diese E-Mail-Adresse ist noch nicht bestätigt." },
  {
    test: (t) => t.includes("user is disabled") || t.includes("user not found"),
    message: "Dieses Konto ist nicht verfügbar. Bitte wende dich an deinen Administrator.",
  },
  {
    test: (t) => t.includes("already registered") || t.includes("already exists"),
    message:
      "Für diese E-Mail-Adresse existiert bereits ein Konto. Wähle „Ich habe ein Konto\" und melde dich stattdessen an.",
  },
  {
    test: (t) => t.includes("rate limit") || t.includes("too many requests"),
    message: "Zu viele Versuche. Bitte warte einen Moment und versuche es erneut.",
  },
  // WebKit's failed fetch says only "Load failed".
  { test: (t) => t.includes("network") || t.includes("fetch") || isNoAnswerMessage(t), message: CONNECTION_ERROR_MESSAGE },
  {
    test: (t) => t.includes("password") && (t.includes("weak") || t.includes("short") || t.includes("at least")),
    message: "Das Passwort ist zu schwach. Bitte wähle ein längeres, sichereres Passwort.",
  },
  {
    test: (t) => t.includes("should be different") || t.includes("same password"),
    message: "Das neue Passwort muss sich vom bisherigen unterscheiden.",
  },
  {
    test: (t) => t.includes("reauthentication") || t.includes("recently signed in"),
    message: "Aus Sicherheitsgründen bitte einmal ab- und wieder anmelden, dann erneut versuchen.",
  },
  { test: (t) => t.includes("expired"), message: "Dieser Link ist abgelaufen. Bitte fordere einen neuen an." },
];

export function translateAuthError(error: unknown): string {
  if (error === null || error === undefined) return "Unbekannter Fehler. Bitte versuche es erneut.";
  const message = typeof error === "object" ? (error as { message?: unknown }).message : undefined;
  const text = (typeof message === "string" ? message : String(error)).toLowerCase();
  return RULES.find((rule) => rule.test(text))?.message ?? "Etwas ist schiefgelaufen. Bitte versuche es erneut.";
}

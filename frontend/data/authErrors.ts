// German texts for failed account operations: by the account service's error code where the
// client library gives one, else by the words of the message (the first matching rule wins).
import { CONNECTION_ERROR_MESSAGE, isNoAnswerMessage } from "./noAnswer";

const WRONG_CREDENTIALS = "E-Mail-Adresse oder Passwort ist falsch.";
const NOT_CONFIRMED = "Diese E-Mail-Adresse ist noch nicht bestätigt.";
const UNAVAILABLE = "Dieses Konto ist nicht verfügbar. Bitte wende dich an deinen Administrator.";
const ALREADY_REGISTERED =
  "Für diese E-Mail-Adresse existiert bereits ein Konto. Wähle „Ich habe ein Konto\" und melde dich stattdessen an.";
const TOO_MANY = "Zu viele Versuche. Bitte warte einen Moment und versuche es erneut.";
const WEAK_PASSWORD = "Das Passwort ist zu schwach. Bitte wähle ein längeres, sichereres Passwort.";
const SAME_PASSWORD = "Das neue Passwort muss sich vom bisherigen unterscheiden.";
const REAUTHENTICATE = "Aus Sicherheitsgründen bitte einmal ab- und wieder anmelden, dann erneut versuchen.";
const EXPIRED = "Dieser Link ist abgelaufen. Bitte fordere einen neuen an.";

const CODES: ReadonlyMap<string, string> = new Map([
  ["invalid_credentials", WRONG_CREDENTIALS],
  ["email_not_confirmed", NOT_CONFIRMED],
  ["user_banned", UNAVAILABLE],
  ["user_not_found", UNAVAILABLE],
  ["user_already_exists", ALREADY_REGISTERED],
  ["email_exists", ALREADY_REGISTERED],
  ["over_request_rate_limit", TOO_MANY],
  ["over_email_send_rate_limit", TOO_MANY],
  ["weak_password", WEAK_PASSWORD],
  ["same_password", SAME_PASSWORD],
  ["reauthentication_needed", REAUTHENTICATE],
  ["otp_expired", EXPIRED],
  ["flow_state_expired", EXPIRED],
]);

const RULES: ReadonlyArray<{ test: (text: string) => boolean; message: string }> = [
  { test: (t) => t.includes("invalid login credentials"), message: WRONG_CREDENTIALS },
  { test: (t) => t.includes("email not confirmed"), message: NOT_CONFIRMED },
  { test: (t) => t.includes("user is disabled") || t.includes("user not found"), message: UNAVAILABLE },
  { test: (t) => t.includes("already registered") || t.includes("already exists"), message: ALREADY_REGISTERED },
  { test: (t) => t.includes("rate limit") || t.includes("too many requests"), message: TOO_MANY },
  // WebKit's failed fetch says only "Load failed".
  { test: (t) => t.includes("network") || t.includes("fetch") || isNoAnswerMessage(t), message: CONNECTION_ERROR_MESSAGE },
  { test: (t) => t.includes("password") && (t.includes("weak") || t.includes("short") || t.includes("at least")), message: WEAK_PASSWORD },
  { test: (t) => t.includes("should be different") || t.includes("same password"), message: SAME_PASSWORD },
  { test: (t) => t.includes("reauthentication") || t.includes("recently signed in"), message: REAUTHENTICATE },
  { test: (t) => t.includes("expired"), message: EXPIRED },
];

/** Whether the account service refused a sign-in for a wrong e-mail or password. */
export function isWrongCredentials(error: unknown): boolean {
  return translateAuthError(error) === WRONG_CREDENTIALS;
}

export function translateAuthError(error: unknown): string {
  if (error === null || error === undefined) return "Unbekannter Fehler. Bitte versuche es erneut.";
  const { message, code } = typeof error === "object" ? (error as { message?: unknown; code?: unknown }) : { message: undefined, code: undefined };
  const byCode = typeof code === "string" ? CODES.get(code) : undefined;
  if (byCode) return byCode;
  const text = (typeof message === "string" ? message : String(error)).toLowerCase();
  return RULES.find((rule) => rule.test(text))?.message ?? "Etwas ist schiefgelaufen. Bitte versuche es erneut.";
}

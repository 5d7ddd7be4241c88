import { describe, expect, it } from "vitest";
import { translateAuthError } from "./authErrors";

const WRONG = "E-Mail-Adresse oder Passwort ist falsch.";
const NETWORK = "Keine Verbindung zum Server. Bitte prüfe deine Internetverbindung.";
const WEAK = "Das Passwort ist zu schwach. Bitte wähle ein längeres, sichereres Passwort.";
const SAME = "Das neue Passwort muss sich vom bisherigen unterscheiden.";

describe("translateAuthError", () => {
  it.each([
    { error: { message: "INVALID LOGIN CREDENTIALS" }, expected: WRONG },
    { error: { message: "Email not confirmed" }, expected: "Diese E-Mail-Adresse ist noch nicht bestätigt." },
    { error: { message: "User not found" }, expected: "Dieses Konto ist nicht verfügbar. Bitte wende dich an deinen Administrator." },
    {
      error: { message: "User already registered" },
      expected:
        "Für diese E-Mail-Adresse existiert bereits ein Konto. Wähle „Ich habe ein Konto\" und melde dich stattdessen an.",
    },
    { error: { message: "Too many requests" }, expected: "Zu viele Versuche. Bitte warte einen Moment und versuche es erneut." },
    { error: new TypeError("Failed to fetch"), expected: NETWORK },
    { error: { message: "Load failed" }, expected: NETWORK },
    { error: { message: "Link expired, network unreachable" }, expected: NETWORK },
    { error: { message: "Password should be at least 6 characters" }, expected: WEAK },
    { error: { message: "New password should be different from the old password" }, expected: SAME },
    { error: { message: "Password should be at least 6 characters and should be different" }, expected: WEAK },
    { error: { message: "Reauthentication needed" }, expected: "Aus Sicherheitsgründen bitte einmal ab- und wieder anmelden, dann erneut versuchen." },
    { error: { message: "Token has expired" }, expected: "Dieser Link ist abgelaufen. Bitte fordere einen neuen an." },
    { error: "invalid login credentials", expected: WRONG },
    { error: { code: 42 }, expected: "Etwas ist schiefgelaufen. Bitte versuche es erneut." },
    { error: { message: "boom" }, expected: "Etwas ist schiefgelaufen. Bitte versuche es erneut." },
    { error: null, expected: "Unbekannter Fehler. Bitte versuche es erneut." },
    // The account service's code comes first; its message need not say the same.
    { error: { message: "Invalid login credentials", code: "invalid_credentials" }, expected: WRONG },
    { error: { message: "Anmeldung abgelehnt", code: "invalid_credentials" }, expected: WRONG },
    { error: { message: "", code: "email_not_confirmed" }, expected: "Diese E-Mail-Adresse ist noch nicht bestätigt." },
    { error: { message: "Forbidden", code: "user_banned" }, expected: "Dieses Konto ist nicht verfügbar. Bitte wende dich an deinen Administrator." },
    { error: { message: "A user with this email address has already been registered", code: "email_exists" }, expected: "Für diese E-Mail-Adresse existiert bereits ein Konto. Wähle „Ich habe ein Konto\" und melde dich stattdessen an." },
    { error: { message: "Email rate limit exceeded", code: "over_email_send_rate_limit" }, expected: "Zu viele Versuche. Bitte warte einen Moment und versuche es erneut." },
    { error: { message: "Password is known to be weak and easy to guess", code: "weak_password" }, expected: WEAK },
    { error: { message: "New password should be different from the old password.", code: "same_password" }, expected: SAME },
    { error: { message: "Password update requires reauthentication", code: "reauthentication_needed" }, expected: "Aus Sicherheitsgründen bitte einmal ab- und wieder anmelden, dann erneut versuchen." },
    { error: { message: "Email link is invalid or has expired", code: "otp_expired" }, expected: "Dieser Link ist abgelaufen. Bitte fordere einen neuen an." },
    // A code without a text of its own leaves the message's words to decide.
    { error: { message: "Password should be at least 6 characters", code: "validation_failed" }, expected: WEAK },
    { error: undefined, expected: "Unbekannter Fehler. Bitte versuche es erneut." },
  ])("gives the text of $error", ({ error, expected }) => {
    expect(translateAuthError(error)).toBe(expected);
  });
});

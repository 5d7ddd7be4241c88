// Redeeming an invitation code at the backend.
import { backendClient, createErrorTranslator } from "../data";

export interface AcceptInvitationResult {
  ok: boolean;
  error?: string;
}

export const translateInvitationError = createErrorTranslator(
  {
    not_authenticated: "Du musst angemeldet sein, um eine Einladung anzunehmen.",
    invitation_not_found: "Diese Einladung wurde nicht gefunden.",
    invitation_expired: "Diese Einladung ist abgelaufen. Bitte fordere eine neue an.",
    invitation_accepted: "Diese Einladung wurde bereits eingelöst.",
    invitation_revoked: "Diese Einladung wurde zurückgezogen.",
    email_mismatch: "Diese Einladung ist für eine andere E-Mail-Adresse bestimmt. Melde dich mit der eingeladenen Adresse an.",
    // Guessing codes is throttled per user.
    over_request_rate_limit: "Zu viele Versuche. Bitte warte einen Moment und versuche es erneut.",
  },
  "Die Einladung konnte nicht eingelöst werden.",
);

export async function acceptInvitation(code: string): Promise<AcceptInvitationResult> {
  const { data, error } = await backendClient.rpc("accept_invitation", { _token: code });
  if (error) throw new Error(translateInvitationError(error));
  if (typeof data !== "object" || data === null || !("ok" in data)) throw new Error("Unerwartete Antwort vom Server.");
  const answer = data as { ok: unknown; error?: unknown };
  if (answer.ok !== true) throw new Error(translateInvitationError(typeof answer.error === "string" ? answer.error : null));
  return { ok: true };
}

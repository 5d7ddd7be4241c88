// A session that ends without the user signing out here (signed out on another device, a refresh
// token the server no longer knows, an account that was locked) sends the page back to the sign-in
// screen, which then says why.
import { useSyncExternalStore } from "react";

export const SESSION_ENDED_TEXT = "Deine Sitzung wurde beendet – zum Beispiel durch eine Abmeldung auf einem anderen Gerät. Bitte melde dich erneut an.";
export const ACCOUNT_UNAVAILABLE_TEXT = "Dieses Konto ist nicht verfügbar. Bitte wende dich an deinen Administrator.";
export const SIGNED_OUT_TEXT = "Du wurdest abgemeldet. Bitte melde dich erneut an.";

// The account service's codes for a session it no longer serves, and for an account it no longer serves.
const SESSION_GONE = new Set(["refresh_token_not_found", "refresh_token_already_used", "session_not_found", "session_expired"]);
const ACCOUNT_GONE = new Set(["user_banned", "user_not_found"]);

export interface SessionEndWatch {
  /** The user signs out here: the coming sign-out needs no explanation. Returns the undo for a sign-out that failed. */
  expectSignOut(): () => void;
  /** An answer of the account service that refused a session (refresh, user read). */
  noteRefusal(code: string): void;
  /** The client's session events. */
  noteSession(event: string, hasSession: boolean): void;
  notice(): string | null;
  dismiss(): void;
  subscribe(listener: () => void): () => void;
}

export function createSessionEndWatch(): SessionEndWatch {
  let signingOut = 0;
  let hadSession = false;
  let refusal: string | null = null;
  let shown: string | null = null;
  const listeners = new Set<() => void>();
  const show = (text: string | null) => {
    if (text === shown) return;
    shown = text;
    for (const listener of [...listeners]) listener();
  };
  return {
    expectSignOut() {
      signingOut += 1;
      let undone = false;
      return () => {
        if (!undone) signingOut = Math.max(0, signingOut - 1);
        undone = true;
      };
    },
    noteRefusal(code) {
      if (SESSION_GONE.has(code) || ACCOUNT_GONE.has(code)) refusal = code;
    },
    noteSession(event, hasSession) {
      if (hasSession) {
        hadSession = true;
        refusal = null;
        if (event === "SIGNED_IN") show(null);
        return;
      }
      if (event !== "SIGNED_OUT") return;
      // A stored session the server refused at start was never announced, but ended all the same.
      if ((hadSession || refusal !== null) && signingOut === 0) {
        show(refusal !== null && ACCOUNT_GONE.has(refusal) ? ACCOUNT_UNAVAILABLE_TEXT : refusal !== null ? SESSION_ENDED_TEXT : SIGNED_OUT_TEXT);
      }
      hadSession = false;
      refusal = null;
      signingOut = 0;
    },
    notice: () => shown,
    dismiss: () => show(null),
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

export const sessionEndWatch = createSessionEndWatch();

/** Why the last session ended, while the sign-in screen should say it; null otherwise. */
export function useSessionEndNotice(): string | null {
  return useSyncExternalStore(sessionEndWatch.subscribe, sessionEndWatch.notice, sessionEndWatch.notice);
}

/** The refusal code of an account-service answer about a session, if it carries one. */
export async function refusalCodeOf(address: string, response: Response): Promise<string | null> {
  const aboutSession = address.includes("/auth/v1/token?grant_type=refresh_token") || /\/auth\/v1\/user(?:\?|$)/.test(address);
  if (!aboutSession || response.ok || response.status >= 500) return null;
  try {
    const body = (await response.clone().json()) as { error_code?: unknown; code?: unknown };
    if (typeof body.error_code === "string") return body.error_code;
    return typeof body.code === "string" ? body.code : null;
  } catch {
    return null;
  }
}

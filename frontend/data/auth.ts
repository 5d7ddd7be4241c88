// Account operations against the account service. Errors come back unchanged; screens put them
// into German with translateAuthError.
import { isAuthRetryableFetchError } from "@supabase/supabase-js";
import { isDesktopShell } from "../ui/shell";
import { registerForPushNotificationsAsync, unregisterPushToken } from "./push";
import { backendClient, endSessionLocally, sessionNeedsRefresh } from "./client";
import { getIsOnline } from "./connectivity";
import { sessionEndWatch } from "./sessionEnd";

export const DESKTOP_RESET_REDIRECT = "belura://reset-password";

export async function signInWithPassword(email: string, password: string): Promise<void> {
  const { error } = await backendClient.auth.signInWithPassword({ email, password });
  if (error) throw error;
}

// Creates an account. Resolves with whether the account service signed the user in at once; without
// a session the account waits for its e-mail confirmation.
export async function signUpWithPassword(email: string, password: string): Promise<{ signedIn: boolean }> {
  const { data, error } = await backendClient.auth.signUp({ email, password });
  if (error) throw error;
  return { signedIn: data.session !== null };
}

export function resetRedirectAddress(inShell: boolean, origin: string): string {
  return inShell ? DESKTOP_RESET_REDIRECT : `${origin}/reset-password`;
}

export async function requestPasswordReset(email: string): Promise<void> {
  const redirectTo = resetRedirectAddress(isDesktopShell(), window.location.origin);
  const { error } = await backendClient.auth.resetPasswordForEmail(email, { redirectTo });
  if (error) throw error;
}

// Exchanges the code of a recovery link for a session. Only works on the device that asked for the
// link: the code verifier lies next to the session in the credential store. A code is good for one
// exchange, so a screen that asks again for the same code (mounted twice) gets the first answer;
// an exchange that got no answer is forgotten, so the link works once the server is reachable.
const exchanges = new Map<string, Promise<void>>();

export function exchangeRecoveryCode(code: string): Promise<void> {
  let exchange = exchanges.get(code);
  if (!exchange) {
    exchange = backendClient.auth.exchangeCodeForSession(code).then(({ error }) => {
      if (!error) return;
      if (isAuthRetryableFetchError(error)) exchanges.delete(code);
      throw error;
    });
    exchanges.set(code, exchange);
  }
  return exchange;
}

export async function updatePassword(password: string): Promise<void> {
  const { error } = await backendClient.auth.updateUser({ password });
  if (error) throw error;
}

async function releasePushToken(): Promise<void> {
  try {
    const registration = await registerForPushNotificationsAsync();
    if (registration.status === "registered") await unregisterPushToken(registration.token);
  } catch (error) {
    console.warn("[Push] Token-Abmeldung fehlgeschlagen:", error);
  }
}

export async function signOut(): Promise<void> {
  // Signed out here: the sign-in screen has nothing to explain.
  const undo = sessionEndWatch.expectSignOut();
  try {
    await signOutHere();
  } catch (error) {
    undo();
    throw error;
  }
}

async function signOutHere(): Promise<void> {
  await releasePushToken();
  // Offline, or with a token the client would first refresh (retrying for half a minute per try
  // without an answer), the account service is not asked: the session ends on this device at once.
  if (!getIsOnline() || sessionNeedsRefresh()) {
    await endSessionLocally();
    return;
  }
  const { error } = await backendClient.auth.signOut();
  if (!error) return;
  // The server could not be reached: revocation there is best effort, the local session ends anyway.
  if (isAuthRetryableFetchError(error)) {
    await endSessionLocally();
    return;
  }
  throw error;
}

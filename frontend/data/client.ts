// The page's one client of the hosted backend.
import { createClient, type Session } from "@supabase/supabase-js";
import { subscribeAppState } from "./appState";
import { getIsOnline } from "./connectivity";
import { env } from "./env";
import { createOfflineFetch } from "./offlineFetch";
import { secureStoreAdapter } from "./secureStore";
import { createServerReach, watchAnswers } from "./serverReach";
import { refusalCodeOf, sessionEndWatch } from "./sessionEnd";
import { CLIENT_REFRESH_MARGIN_S, sessionAnswerForClient } from "./tokenLifetime";

// A build without backend settings still shows its screens; every call then fails as unreachable
// (".invalid" never resolves) and the console names the missing setting.
function required(name: string, value: string, placeholder: string): string {
  if (value !== "") return value;
  console.error(`Build-Einstellung ${name} fehlt; das Backend ist nicht erreichbar.`);
  return placeholder;
}

const backendUrl = required("VITE_BACKEND_URL", env.backendUrl, "http://backend.invalid");
const backendClientKey = required("VITE_BACKEND_CLIENT_KEY", env.backendClientKey, "missing-client-key");

// Whether the server answers, as every request that goes out finds it. While it does not, the probe
// reads the account service's public settings: any answer, whatever its status, says it is back.
export const serverReach = createServerReach({
  probe: () => answerWatchingFetch(`${backendUrl}/auth/v1/settings`, { headers: { apikey: backendClientKey } }),
});
// Looked up per call so tests and the platform may swap fetch after load.
const answerWatchingFetch = watchAnswers(serverReach, () => globalThis.fetch.bind(globalThis));
const offlineFetch = createOfflineFetch(getIsOnline, () => answerWatchingFetch);

// Refresh tokens of sessions ended on this device. A refresh of one that was already on its way (the
// client retries for half a minute without an answer) must not bring the session back once an
// answer comes: it is refused here as the account service refuses an unknown token.
const endedRefreshTokens = new Set<string>();

function refreshesEndedSession(address: string, init: RequestInit | undefined): boolean {
  if (!address.includes("/auth/v1/token?grant_type=refresh_token") || typeof init?.body !== "string") return false;
  try {
    const token = (JSON.parse(init.body) as { refresh_token?: unknown }).refresh_token;
    return typeof token === "string" && endedRefreshTokens.has(token);
  } catch {
    return false;
  }
}

const clientFetch: typeof fetch = async (input, init) => {
  const address = typeof input === "string" ? input : input instanceof URL ? input.toString() : input.url;
  if (refreshesEndedSession(address, init)) {
    const body = JSON.stringify({ code: 400, error_code: "refresh_token_not_found", msg: "Invalid Refresh Token: Refresh Token Not Found" });
    return new Response(body, { status: 400, headers: { "Content-Type": "application/json" } });
  }
  const response = await offlineFetch(input, init);
  // Why a session may be about to end, for the sign-in screen to say.
  const refusal = await refusalCodeOf(address, response);
  if (refusal) sessionEndWatch.noteRefusal(refusal);
  return sessionAnswerForClient(address, response);
};

export const backendClient = createClient(backendUrl, backendClientKey, {
  auth: {
    storage: secureStoreAdapter,
    autoRefreshToken: true,
    persistSession: true,
    detectSessionInUrl: false,
    // Recovery links carry a code that only the device that asked for them can exchange.
    flowType: "pkce",
  },
  global: { fetch: clientFetch },
});

// The access token is refreshed only while the page is in the foreground.
void backendClient.auth.startAutoRefresh();
subscribeAppState(typeof document === "undefined" ? undefined : document, (state) => {
  if (state === "active") void backendClient.auth.startAutoRefresh();
  else void backendClient.auth.stopAutoRefresh();
});

// The session as the client last announced it, read without the client's lock: a sign-out must not
// wait behind a refresh that retries without an answer.
let announcedSession: Session | null = null;
backendClient.auth.onAuthStateChange((event, session) => {
  announcedSession = session;
  sessionEndWatch.noteSession(event, session !== null);
});

// The client refreshes a token this close to its expiry (as it was told it) before it uses it.
const REFRESH_MARGIN_MS = CLIENT_REFRESH_MARGIN_S * 1000;

export function sessionNeedsRefresh(now = Date.now()): boolean {
  const expiresAt = announcedSession?.expires_at;
  return expiresAt !== undefined && expiresAt * 1000 - now < REFRESH_MARGIN_MS;
}

// The client's own removal of the stored session (also behind its local sign-out), which announces
// the sign-out; reached directly, since every public way first loads and so refreshes the session.
interface StoredSessionRemoval {
  _removeSession(): Promise<void>;
}

/** Ends the session on this device at once, without asking the account service. */
export async function endSessionLocally(): Promise<void> {
  const refreshToken = announcedSession?.refresh_token;
  if (refreshToken) endedRefreshTokens.add(refreshToken);
  await (backendClient.auth as unknown as StoredSessionRemoval)._removeSession();
}

// The page's one client of the hosted backend.
import { createClient } from "@supabase/supabase-js";
import { subscribeAppState } from "./appState";
import { getIsOnline } from "./connectivity";
import { env } from "./env";
import { createOfflineFetch } from "./offlineFetch";
import { secureStoreAdapter } from "./secureStore";

// A build without backend settings still shows its screens; every call then fails as unreachable
// (".invalid" never resolves) and the console names the missing setting.
function required(name: string, value: string, placeholder: string): string {
  if (value !== "") return value;
  console.error(`Build-Einstellung ${name} fehlt; das Backend ist nicht erreichbar.`);
  return placeholder;
}

// Looked up per call so tests and the platform may swap fetch after load.
const offlineFetch = createOfflineFetch(getIsOnline, () => globalThis.fetch.bind(globalThis));

// While the session is ended locally only, the account service's sign-out is answered here: it
// could not be reached, and the client removes its stored session only after a successful answer.
let endingSessionLocally = false;
const clientFetch: typeof fetch = (input, init) => {
  const address = typeof input === "string" ? input : input instanceof URL ? input.toString() : input.url;
  if (endingSessionLocally && address.includes("/auth/v1/logout")) {
    return Promise.resolve(new Response(null, { status: 204 }));
  }
  return offlineFetch(input, init);
};

export const backendClient = createClient(
  required("VITE_BACKEND_URL", env.backendUrl, "http://backend.invalid"),
  required("VITE_BACKEND_CLIENT_KEY", env.backendClientKey, "missing-client-key"),
  {
    auth: {
      storage: secureStoreAdapter,
      autoRefreshToken: true,
      persistSession: true,
      detectSessionInUrl: false,
      // Recovery links carry a code that only the device that asked for them can exchange.
      flowType: "pkce",
    },
    global: { fetch: clientFetch },
  },
);

// The access token is refreshed only while the page is in the foreground.
void backendClient.auth.startAutoRefresh();
subscribeAppState(typeof document === "undefined" ? undefined : document, (state) => {
  if (state === "active") void backendClient.auth.startAutoRefresh();
  else void backendClient.auth.stopAutoRefresh();
});

export async function endSessionLocally(): Promise<void> {
  endingSessionLocally = true;
  try {
    const { error } = await backendClient.auth.signOut({ scope: "local" });
    if (error) throw error;
  } finally {
    endingSessionLocally = false;
  }
}

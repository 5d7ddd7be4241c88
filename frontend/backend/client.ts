// The page's one client of the hosted backend.
import { createClient } from "@supabase/supabase-js";
import { subscribeAppState } from "./appState";
import { getIsOnline } from "./connectivity";
import { env } from "./env";
import { createOfflineFetch } from "./offlineFetch";
import { secureStoreAdapter } from "./secureStore";

function required(name: string, value: string): string {
  if (value === "") throw new Error(`Build-Einstellung ${name} fehlt.`);
  return value;
}

export const backendClient = createClient(
  required("VITE_BACKEND_URL", env.backendUrl),
  required("VITE_BACKEND_CLIENT_KEY", env.backendClientKey),
  {
    auth: {
      storage: secureStoreAdapter,
      autoRefreshToken: true,
      persistSession: true,
      detectSessionInUrl: false,
      // Recovery links carry a code that only the device that asked for them can exchange.
      flowType: "pkce",
    },
    global: {
      // Looked up per call so tests and the platform may swap fetch after load.
      fetch: createOfflineFetch(getIsOnline, () => globalThis.fetch.bind(globalThis)),
    },
  },
);

// The access token is refreshed only while the page is in the foreground.
void backendClient.auth.startAutoRefresh();
subscribeAppState(typeof document === "undefined" ? undefined : document, (state) => {
  if (state === "active") void backendClient.auth.startAutoRefresh();
  else void backendClient.auth.stopAutoRefresh();
});

// Makes the window's server unreachable on demand: requests to the backend go to a loopback port
// where nothing listens, so WebKit's own fetch fails without an answer while the other tests keep
// the shared stand-in. Installed by a driver's run(), never when the module loads.
import { env } from "../../../frontend/data/env";

const NOWHERE = "http://127.0.0.1:9";
let unreachable = false;

export function setServerUnreachable(value: boolean): void {
  unreachable = value;
}

export function redirectBackendRequests(): void {
  const platformFetch = globalThis.fetch.bind(globalThis);
  globalThis.fetch = (input, init) => {
    const address = typeof input === "string" ? input : input instanceof URL ? input.href : input.url;
    if (!unreachable || !address.startsWith(env.backendUrl)) return platformFetch(input, init);
    return platformFetch(NOWHERE + address.slice(env.backendUrl.length), init);
  };
}

/** What the engine itself says when nothing answers. */
export async function engineNoAnswerText(): Promise<string> {
  try {
    await fetch(`${NOWHERE}/health`);
    return "answered";
  } catch (error) {
    return error instanceof Error ? error.message : String(error);
  }
}

// Every request of the backend client passes through here: database-function calls made while the
// page is offline get a local 503 answer without touching the network.
import { OFFLINE_ERROR_CODE, OFFLINE_ERROR_MESSAGE } from "./connectivity";

type FetchFn = typeof fetch;

function requestAddress(input: Parameters<FetchFn>[0]): string {
  if (typeof input === "string") return input;
  if (input instanceof URL) return input.toString();
  return input.url;
}

export function offlineAnswer(): Response {
  return new Response(JSON.stringify({ message: OFFLINE_ERROR_MESSAGE, code: OFFLINE_ERROR_CODE }), {
    status: 503,
    headers: { "Content-Type": "application/json" },
  });
}

export function createOfflineFetch(isOnline: () => boolean, platformFetch: () => FetchFn): FetchFn {
  return (input, init) => {
    if (requestAddress(input).includes("/rest/v1/rpc/") && !isOnline()) {
      return Promise.resolve(offlineAnswer());
    }
    return platformFetch()(input, init);
  };
}

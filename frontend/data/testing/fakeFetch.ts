// A fetch stand-in that records every request and answers from a route function.
export interface RecordedRequest {
  url: string;
  method: string;
  /** A text body, parsed when it is JSON; undefined without one. */
  body?: unknown;
}

export type FakeRoute = (url: URL, method: string) => Response | Promise<Response>;

export function jsonResponse(body: unknown, status = 200, headers: Record<string, string> = {}): Response {
  return new Response(JSON.stringify(body), {
    status,
    headers: { "Content-Type": "application/json", ...headers },
  });
}

export function installFakeFetch(route: FakeRoute): { requests: RecordedRequest[]; restore: () => void } {
  const original = globalThis.fetch;
  const requests: RecordedRequest[] = [];
  globalThis.fetch = (async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = typeof input === "string" ? input : input instanceof URL ? input.toString() : input.url;
    const method = init?.method ?? (input instanceof Request ? input.method : "GET");
    const raw = init?.body;
    requests.push({ url, method, body: typeof raw === "string" ? parsedOrText(raw) : undefined });
    return route(new URL(url), method);
  }) as typeof fetch;
  return { requests, restore: () => (globalThis.fetch = original) };
}

function parsedOrText(text: string): unknown {
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return text;
  }
}

// A fetch stand-in that records every request and answers from a route function.
import { onTestFinished } from "vitest";

export interface RecordedRequest {
  url: string;
  method: string;
  headers: Headers;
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
    const headers = new Headers(init?.headers ?? (input instanceof Request ? input.headers : undefined));
    const raw = init?.body;
    requests.push({ url, method, headers, body: typeof raw === "string" ? parsedOrText(raw) : undefined });
    return route(new URL(url), method);
  }) as typeof fetch;
  return { requests, restore: () => (globalThis.fetch = original) };
}

/**
 * The fake for the running test only (an empty list answers every request unless `route` says
 * otherwise); the fetch it replaced is back when the test ends, also after a second install.
 */
export function fakeFetchInTest(route: FakeRoute = () => jsonResponse([])): RecordedRequest[] {
  const fake = installFakeFetch(route);
  // Finish hooks run last-registered first, so each install puts back the one before it.
  onTestFinished(fake.restore);
  return fake.requests;
}

function parsedOrText(text: string): unknown {
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return text;
  }
}

// The backend client refreshes an access token once it is less than a fixed 90 s from its end, before
// every request. A token that lives shorter than twice that would be refreshed before each request,
// one refresh after the other (a lifetime of 30 s gave 18 refreshes in 10 s). Such a token's end is
// told to the client later by as much as it takes for that margin to fall at half its life, so it
// is refreshed once, half-way, and never used past its real end. A usual lifetime (an hour) is left
// as the server gave it.

/** The client library's own margin (its three ticks of 30 s). */
export const CLIENT_REFRESH_MARGIN_S = 90;

/** Seconds to add to the end of a token of `lifetime` seconds. */
export function lifetimeShift(lifetime: number): number {
  if (!Number.isFinite(lifetime) || lifetime <= 0) return 0;
  return Math.max(0, Math.ceil(CLIENT_REFRESH_MARGIN_S - lifetime / 2));
}

interface TokenAnswer {
  access_token?: unknown;
  expires_in?: unknown;
  expires_at?: unknown;
}

/** A session answer of the account service as the client should see it. */
export function withRefreshableLifetime<T extends TokenAnswer>(answer: T): T {
  if (typeof answer.access_token !== "string" || typeof answer.expires_in !== "number") return answer;
  const shift = lifetimeShift(answer.expires_in);
  if (shift === 0) return answer;
  const expiresAt = typeof answer.expires_at === "number" ? { expires_at: answer.expires_at + shift } : {};
  return { ...answer, expires_in: answer.expires_in + shift, ...expiresAt };
}

/** The account service's answers with a session in them, passed through `withRefreshableLifetime`. */
export async function sessionAnswerForClient(address: string, response: Response): Promise<Response> {
  if (!address.includes("/auth/v1/") || !response.ok) return response;
  if (!(response.headers.get("Content-Type") ?? "").includes("json")) return response;
  let answer: unknown;
  try {
    answer = await response.clone().json();
  } catch {
    return response;
  }
  if (!answer || typeof answer !== "object") return response;
  const seen = withRefreshableLifetime(answer as TokenAnswer);
  if (seen === answer) return response;
  const headers = new Headers(response.headers);
  headers.delete("Content-Length");
  headers.delete("Content-Encoding");
  return new Response(JSON.stringify(seen), { status: response.status, statusText: response.statusText, headers });
}

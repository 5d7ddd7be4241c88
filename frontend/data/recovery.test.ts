// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { exchangeRecoveryCode, requestPasswordReset } from "./auth";
import { jsonResponse } from "./testing/fakeFetch";

const VERIFIER_KEY = "sb-backend-auth-token-code-verifier";

let restore = () => {};
afterEach(() => {
  restore();
  localStorage.clear();
});

interface Sent {
  path: string;
  body: Record<string, unknown>;
}

function recordBodies(answer: (path: string) => Response) {
  const sent: Sent[] = [];
  const original = globalThis.fetch;
  globalThis.fetch = (async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = new URL(typeof input === "string" ? input : input instanceof URL ? input : input.url);
    sent.push({ path: url.pathname + url.search, body: init?.body ? JSON.parse(String(init.body)) : {} });
    return answer(url.pathname);
  }) as typeof fetch;
  restore = () => (globalThis.fetch = original);
  return sent;
}

describe("password recovery with a code verifier", () => {
  it("keeps the verifier under the session key and sends only its challenge", async () => {
    const sent = recordBodies(() => jsonResponse({}));
    await requestPasswordReset("u@x.test");
    expect(sent[0]!.path).toContain("/auth/v1/recover");
    expect(sent[0]!.body).toMatchObject({ email: "u@x.test", code_challenge_method: "s256" });
    const [verifier] = (JSON.parse(localStorage.getItem(VERIFIER_KEY)!) as string).split("/");
    expect(verifier!.length).toBeGreaterThan(40);
    expect(sent[0]!.body.code_challenge).not.toBe(verifier);
  });

  it("exchanges the code with the stored verifier and removes it afterwards", async () => {
    localStorage.setItem(VERIFIER_KEY, JSON.stringify("v".repeat(56) + "/PASSWORD_RECOVERY"));
    const user = { id: "u1", email: "u@x.test", aud: "authenticated", app_metadata: {}, user_metadata: {}, created_at: "" };
    const sent = recordBodies(() =>
      jsonResponse({ access_token: "a.b.c", refresh_token: "r1", expires_in: 3600, token_type: "bearer", user }),
    );
    await exchangeRecoveryCode("c1");
    // The same code asked for again (a screen mounted twice) gets the one answer, no second exchange.
    await exchangeRecoveryCode("c1");
    expect(sent).toHaveLength(1);
    expect(sent[0]!.path).toBe("/auth/v1/token?grant_type=pkce");
    expect(sent[0]!.body).toEqual({ auth_code: "c1", code_verifier: "v".repeat(56) });
    expect(localStorage.getItem(VERIFIER_KEY)).toBeNull();
    expect(JSON.parse(localStorage.getItem("sb-backend-auth-token")!)).toMatchObject({ refresh_token: "r1" });
  });

  it("exchanges again after an exchange that got no answer, with the verifier still there", async () => {
    localStorage.setItem(VERIFIER_KEY, JSON.stringify("w".repeat(56) + "/PASSWORD_RECOVERY"));
    const user = { id: "u1", email: "u@x.test", aud: "authenticated", app_metadata: {}, user_metadata: {}, created_at: "" };
    let reachable = false;
    const sent = recordBodies(() => {
      if (!reachable) throw new TypeError("Load failed");
      return jsonResponse({ access_token: "a.b.c", refresh_token: "r2", expires_in: 3600, token_type: "bearer", user });
    });
    await expect(exchangeRecoveryCode("c3")).rejects.toBeTruthy();
    reachable = true;
    await exchangeRecoveryCode("c3");
    expect(sent.map((s) => s.body)).toEqual([
      { auth_code: "c3", code_verifier: "w".repeat(56) },
      { auth_code: "c3", code_verifier: "w".repeat(56) },
    ]);
  });

  it("sends no verifier for a code this device did not request", async () => {
    const sent = recordBodies(() => jsonResponse({ code: 400, msg: "code verifier missing" }, 400));
    await expect(exchangeRecoveryCode("c2")).rejects.toBeTruthy();
    expect(sent[0]!.body).toEqual({ auth_code: "c2", code_verifier: "" });
  });
});

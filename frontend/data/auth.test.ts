// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import * as push from "./push";
import { resetRedirectAddress, signOut } from "./auth";
import { backendClient } from "./client";
import { connectivity } from "./connectivity";
import { installFakeFetch, jsonResponse, type FakeRoute } from "./testing/fakeFetch";

const SESSION_KEY = "sb-backend-auth-token";

function storedSession() {
  const now = Math.floor(Date.now() / 1000);
  return {
    access_token: "header.payload.signature",
    refresh_token: "r1",
    token_type: "bearer",
    expires_in: 3600,
    expires_at: now + 3600,
    user: { id: "u1", email: "u@x.test", aud: "authenticated", app_metadata: {}, user_metadata: {}, created_at: "" },
  };
}

let restore = () => {};
function fake(route: FakeRoute) {
  const installed = installFakeFetch(route);
  restore = installed.restore;
  return installed.requests;
}

beforeEach(async () => {
  localStorage.setItem(SESSION_KEY, JSON.stringify(storedSession()));
  // Let the client pick up the stored session.
  await backendClient.auth.getSession();
});

afterEach(() => {
  connectivity.report(true);
  restore();
  vi.restoreAllMocks();
  localStorage.clear();
});

describe("signOut", () => {
  it("ends the session at the account service for all devices and removes it locally", async () => {
    const requests = fake(() => new Response(null, { status: 204 }));
    await signOut();
    expect(requests.map((r) => new URL(r.url).pathname + new URL(r.url).search)).toEqual([
      "/auth/v1/logout?scope=global",
    ]);
    expect(localStorage.getItem(SESSION_KEY)).toBeNull();
  });

  it("still ends the local session when the account service cannot be reached", async () => {
    fake(() => {
      throw new TypeError("Failed to fetch");
    });
    const events: string[] = [];
    const { data } = backendClient.auth.onAuthStateChange((event) => events.push(event));
    await expect(signOut()).resolves.toBeUndefined();
    data.subscription.unsubscribe();
    expect(localStorage.getItem(SESSION_KEY)).toBeNull();
    expect(events).toContain("SIGNED_OUT");
  });

  it.each([
    { case: "offline", expiresIn: 3600, online: false },
    { case: "with an expired access token", expiresIn: -60, online: true },
    { case: "with a token about to expire", expiresIn: 30, online: true },
  ])("$case ends the session on this device without asking the account service", async ({ expiresIn, online }) => {
    // Signed in through the account service, whose token has this much left by the time of the sign-out.
    const { user, access_token } = storedSession();
    const refresh_token = `r-${expiresIn}-${String(online)}`;
    // An hour's token, of which this much is left.
    const expires_at = Math.floor(Date.now() / 1000) + expiresIn;
    fake(() => jsonResponse({ access_token, refresh_token, token_type: "bearer", expires_in: 3600, expires_at, user }));
    await backendClient.auth.signInWithPassword({ email: "u@x.test", password: "p" });
    restore();
    expect(localStorage.getItem(SESSION_KEY)).not.toBeNull();
    const requests = fake(() => new Response(null, { status: 204 }));
    const events: string[] = [];
    const { data } = backendClient.auth.onAuthStateChange((event) => events.push(event));
    connectivity.report(online);
    await signOut();
    data.subscription.unsubscribe();
    expect(requests).toEqual([]);
    expect(localStorage.getItem(SESSION_KEY)).toBeNull();
    expect(events).toContain("SIGNED_OUT");
  });

  it("throws an error answer of the account service and keeps the session", async () => {
    fake(() => jsonResponse({ code: 500, error_code: "unexpected_failure", msg: "database down" }, 500));
    await expect(signOut()).rejects.toMatchObject({ message: "database down" });
    expect(localStorage.getItem(SESSION_KEY)).not.toBeNull();
  });

  it("unregisters a registered push token first and goes on when that fails", async () => {
    fake(() => new Response(null, { status: 204 }));
    vi.spyOn(push, "registerForPushNotificationsAsync").mockResolvedValue({ status: "registered", token: "p1" });
    const unregister = vi.spyOn(push, "unregisterPushToken").mockRejectedValue(new Error("offline"));
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    await signOut();
    expect(unregister).toHaveBeenCalledWith("p1");
    expect(warn).toHaveBeenCalledWith("[Push] Token-Abmeldung fehlgeschlagen:", expect.any(Error));
    expect(localStorage.getItem(SESSION_KEY)).toBeNull();
  });
});

describe("push registration", () => {
  it("is always unsupported in a web view", async () => {
    expect(await push.registerForPushNotificationsAsync()).toEqual({
      status: "unsupported",
      reason: "Web/Desktop wird aktuell nicht unterstützt.",
    });
  });
});

describe("recovery redirect", () => {
  it.each([
    { inShell: true, expected: "belura://reset-password" },
    { inShell: false, expected: "http://localhost:5173/reset-password" },
  ])("in the shell $inShell goes to $expected", ({ inShell, expected }) => {
    expect(resetRedirectAddress(inShell, "http://localhost:5173")).toBe(expected);
  });
});

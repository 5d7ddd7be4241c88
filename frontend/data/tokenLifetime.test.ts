// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { backendClient } from "./client";
import { installFakeFetch, jsonResponse } from "./testing/fakeFetch";
import { lifetimeShift, sessionAnswerForClient, withRefreshableLifetime } from "./tokenLifetime";

afterEach(() => {
  vi.useRealTimers();
  localStorage.clear();
});

describe("a short token lifetime", () => {
  // The client refreshes 90 s before the end it was told: that falls half-way through a short life.
  it.each([
    [30, 75, 15],
    [60, 60, 30],
    [120, 30, 60],
    [180, 0, 90],
    [3600, 0, 90],
    [0, 0, 90],
  ])("a lifetime of %d s is told %d s later, so it is refreshed %d s before its end", (lifetime, shift, leftAtRefresh) => {
    expect(lifetimeShift(lifetime)).toBe(shift);
    expect(90 - shift).toBe(leftAtRefresh);
  });

  it("changes only a session answer's end, and leaves other answers alone", async () => {
    const session = { access_token: "a", refresh_token: "r", token_type: "bearer", expires_in: 30, expires_at: 1_000_030, user: { id: "u1" } };
    expect(withRefreshableLifetime(session)).toEqual({ ...session, expires_in: 105, expires_at: 1_000_105 });
    expect(withRefreshableLifetime({ ...session, expires_in: 3600 })).toEqual({ ...session, expires_in: 3600 });
    const noToken = { expires_in: 30, external: { email: true } };
    expect(withRefreshableLifetime(noToken)).toBe(noToken);

    const answered = await sessionAnswerForClient("https://x.test/auth/v1/token?grant_type=password", jsonResponse(session));
    expect(await answered.json()).toMatchObject({ expires_in: 105, expires_at: 1_000_105 });
    const refused = jsonResponse({ error_code: "refresh_token_not_found" }, 400);
    expect(await sessionAnswerForClient("https://x.test/auth/v1/token?grant_type=refresh_token", refused)).toBe(refused);
    const rows = jsonResponse([session]);
    expect(await sessionAnswerForClient("https://x.test/rest/v1/tasks", rows)).toBe(rows);
  });

  it("is refreshed about once per half life, not before every request", async () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date("2026-12-14T10:00:00Z"));
    let issued = 0;
    const token = () => {
      issued += 1;
      const now = Math.floor(Date.now() / 1000);
      return jsonResponse({ access_token: `t${issued}`, refresh_token: `r${issued}`, token_type: "bearer", expires_in: 30, expires_at: now + 30, user: { id: "u1", aud: "authenticated" } });
    };
    const fake = installFakeFetch((url) => (url.pathname === "/auth/v1/token" ? token() : jsonResponse([])));
    try {
      await backendClient.auth.signInWithPassword({ email: "u@x.test", password: "p" });
      // A read every second for 20 s, each with a token the server still accepts.
      const bearers: string[] = [];
      for (let second = 0; second < 20; second++) {
        vi.setSystemTime(new Date(Date.parse("2026-12-14T10:00:00Z") + second * 1000));
        const session = (await backendClient.auth.getSession()).data.session;
        bearers.push(session?.access_token ?? "");
        await backendClient.from("tasks").select("id");
      }
      const refreshes = fake.requests.filter((r) => r.url.includes("grant_type=refresh_token"));
      expect(refreshes.length).toBeGreaterThanOrEqual(1);
      expect(refreshes.length).toBeLessThanOrEqual(2);
      // Never a token past half its life: the first one serves the first 15 s.
      expect(bearers.slice(0, 15).every((b) => b === "t1")).toBe(true);
      expect(bearers.slice(16).every((b) => b === "t2")).toBe(true);
    } finally {
      await backendClient.auth.signOut({ scope: "local" });
      fake.restore();
    }
  });
});

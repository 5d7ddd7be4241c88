// The app on a server whose access tokens live 30 s (the lane's gateway restarted with that
// lifetime): the page refreshes once per half life instead of before every request, and a session
// ended elsewhere sends it to the sign-in screen, which says why. The gateway gets its usual
// settings back at the end, since the files after this one share the stand-in.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { browserPerTest } from "../../support/browserPerTest";
import { demoUser, e2eEnv } from "../../support/env";
import { laneGateway } from "../../support/laneGateway";
import { openSignedIn, signedInBackend } from "../../support/signIn";

const env = e2eEnv();
const ben = demoUser(env, "oneWorkspace");
const gateway = laneGateway(env.backendDir, env.backendUrl);
const SESSION_ENDED = "Deine Sitzung wurde beendet – zum Beispiel durch eine Abmeldung auf einem anderen Gerät. Bitte melde dich erneut an.";

const browser = browserPerTest();

beforeAll(async () => {
  await gateway.stop();
  await gateway.start({ jwt_lifetime_seconds: 30 });
});

afterAll(async () => {
  await gateway.stop();
  await gateway.start();
});

/** Moves the single-page app to `path` as its own links do. */
async function navigateInPage(page: Page, path: string): Promise<void> {
  await page.evaluate((to) => {
    history.pushState(null, "", to);
    dispatchEvent(new PopStateEvent("popstate"));
  }, path);
}

describe("with access tokens that live 30 s", () => {
  it("the page refreshes about once per half life while it is used, not before every request, and stays signed in", { timeout: 120_000 }, async () => {
    const page = await openSignedIn(browser.current(), env.pageOrigin, ben);
    const refreshes: number[] = [];
    const started = Date.now();
    page.on("request", (request) => {
      if (request.url().includes("/auth/v1/token?grant_type=refresh_token")) refreshes.push(Date.now() - started);
    });
    const screens = ["/aufgaben", "/crm", "/kalender", "/home"];
    for (let step = 0; step < 15; step++) {
      await navigateInPage(page, screens[step % screens.length]!);
      await page.waitForTimeout(2_000);
    }
    // 30 s of use: a refresh every 15 s or so.
    expect(refreshes.length, `refreshes at ${refreshes.join(", ")} ms`).toBeGreaterThanOrEqual(1);
    expect(refreshes.length, `refreshes at ${refreshes.join(", ")} ms`).toBeLessThanOrEqual(4);
    await navigateInPage(page, "/aufgaben");
    await page.getByRole("heading", { name: "Aufgaben", exact: true }).waitFor();
    expect(page.url()).toMatch(/\/aufgaben$/);
  });

  it("a session ended elsewhere sends the page to the sign-in screen, which says why", { timeout: 120_000 }, async () => {
    const page = await openSignedIn(browser.current(), env.pageOrigin, ben);
    await page.getByRole("navigation", { name: "Seitenleiste" }).waitFor();
    const elsewhere = await signedInBackend(env, ben);
    const { error } = await elsewhere.auth.signOut({ scope: "global" });
    expect(error).toBeNull();
    // The page's next refresh is refused, within the token's life.
    const notice = page.getByRole("status").filter({ hasText: SESSION_ENDED });
    await notice.waitFor({ timeout: 45_000 });
    await page.getByRole("button", { name: "Anmelden" }).waitFor();
  });
});

// The app when the network goes: a dialog whose code was never loaded, a sign-out after the
// access token expired offline, and a recovery link whose exchange got no answer.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { browserPerTest } from "../../support/browserPerTest";
import { demoUser, e2eEnv } from "../../support/env";
import { signUpFreshAccount } from "../../support/freshAccount";
import { openSignedIn, signInAt } from "../../support/signIn";
import { recoveryLinks } from "../../support/outbox";

const env = e2eEnv();
const ben = demoUser(env, "oneWorkspace");
// "At once": without an answer the client's refresh alone retries for half a minute, twice.
const SIGN_OUT_BOUND_MS = 10_000;

// Each test starts signed out, with the network up.
const browser = browserPerTest();

/** Moves the single-page app to `path` as its own links do, without loading the page again. */
async function navigateInPage(page: Page, path: string): Promise<void> {
  await page.evaluate((to) => {
    history.pushState(null, "", to);
    dispatchEvent(new PopStateEvent("popstate"));
  }, path);
}

describe("with the network gone", () => {
  it("a capture dialog whose code never loaded fails alone, and loads on retry once the network is back", { timeout: 150_000 }, async () => {
    const page = await openSignedIn(browser.current(), env.pageOrigin, ben);
    const sidebar = page.getByRole("navigation", { name: "Seitenleiste" });
    await sidebar.getByText("Schnellerfassung").waitFor();
    await browser.current().context.setOffline(true);
    await page.keyboard.press("Control+j");
    const failed = page.getByRole("dialog").filter({ hasText: "Diese Ansicht konnte nicht geladen werden." });
    await failed.waitFor();
    expect(await sidebar.isVisible()).toBe(true);

    // Still offline, a retry fails in the same place; online, it loads the dialog.
    await failed.getByRole("button", { name: "Erneut versuchen" }).click();
    await failed.waitFor();
    await browser.current().context.setOffline(false);
    await failed.getByRole("button", { name: "Erneut versuchen" }).click();
    const capture = page.getByRole("dialog", { name: "Was steht an?" });
    await capture.getByLabel("Was steht an?").waitFor();
    await page.keyboard.press("Escape");
    await capture.waitFor({ state: "detached" });
    await page.keyboard.press("Control+j");
    await capture.getByLabel("Was steht an?").waitFor();
  });

  it("signs out at once after the access token expired offline, and the session stays gone", { timeout: 150_000 }, async () => {
    const page = await browser.current().context.newPage();
    await page.setViewportSize({ width: 1280, height: 800 });
    await page.clock.install();
    await signInAt(page, env.pageOrigin, ben);
    await page.waitForURL(/\/home$/, { timeout: 30_000 });
    await page.goto(`${env.pageOrigin}/mehr/einstellungen`);
    const signOut = page.getByRole("button", { name: "Abmelden" });
    await signOut.waitFor();

    await browser.current().context.setOffline(true);
    await page.clock.fastForward("01:05:00");
    await signOut.click();
    await page.getByRole("button", { name: "Anmelden" }).waitFor({ timeout: SIGN_OUT_BOUND_MS });
    const keys = () => page.evaluate(() => Object.keys(localStorage).filter((key) => key.includes("auth-token")));
    expect(await keys()).toEqual([]);
    // The user's cached data go with the session.
    await expect
      .poll(() => page.evaluate(() => (JSON.parse(localStorage.getItem("rivo-query-cache") ?? "{}") as { clientState?: { queries: unknown[] } }).clientState?.queries.length ?? 0))
      .toBe(0);

    await browser.current().context.setOffline(false);
    await page.reload();
    await page.getByRole("button", { name: "Anmelden" }).waitFor();
    expect(await keys()).toEqual([]);
  });

  it("a recovery link whose exchange got no answer works when it is opened again", { timeout: 150_000 }, async () => {
    const user = await signUpFreshAccount(env, "faults");
    const page = await browser.current().context.newPage();
    await page.goto(`${env.pageOrigin}/forgot-password`);
    await page.getByLabel("E-Mail", { exact: true }).fill(user.email);
    await page.getByRole("button", { name: "Link senden" }).click();
    await page.getByText("E-Mail unterwegs").waitFor();
    await expect.poll(() => recoveryLinks(env, user.email).length).toBe(1);
    const answer = await fetch(recoveryLinks(env, user.email)[0]!, { redirect: "manual" });
    const target = new URL(answer.headers.get("location") ?? "", env.pageOrigin);

    await page.route("**/auth/v1/token?grant_type=pkce", (route) => route.abort("internetdisconnected"), { times: 1 });
    await navigateInPage(page, target.pathname + target.search);
    await page.getByText("Link ungültig").waitFor();

    await navigateInPage(page, "/login");
    await page.getByRole("button", { name: "Anmelden" }).waitFor();
    await navigateInPage(page, target.pathname + target.search);
    await page.getByText("Wähle ein neues Passwort für dein Konto.").waitFor();
  });
});

// A session ended elsewhere (sign-out on another device ends all of the user's sessions) turns the
// page to signed out once the page becomes visible again.
import { createClient } from "@supabase/supabase-js";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { demoUser, e2eEnv } from "../../support/env";

const env = e2eEnv();
const user = demoUser(env, "oneWorkspace");

let browser: BrowserSession;
let page: Page;

beforeAll(async () => {
  browser = await openBrowser();
  page = await browser.context.newPage();
});

afterAll(async () => {
  await browser?.close();
});

async function waitForText(testId: string, expected: string | RegExp) {
  await page.getByTestId(testId).filter({ hasText: expected }).waitFor({ timeout: 20_000 });
}

describe("re-validation when the page becomes visible", () => {
  it("signs the page out after the user's sessions were ended on another device", async () => {
    await page.goto(`${env.pageOrigin}/e2e/browser/pagedata/harness.html`);
    await waitForText("session", "signed-out");
    await page.getByLabel("E-Mail", { exact: true }).fill(user.email);
    await page.getByLabel("Passwort", { exact: true }).fill(user.password);
    await page.getByRole("button", { name: "Anmelden" }).click();
    await waitForText("bootstrap", /^loaded:/);
    // One member workspace: it is selected.
    expect(await page.getByTestId("selection").textContent()).toMatch(/^[0-9a-f-]{36}$/);

    const otherDevice = createClient(env.backendUrl, env.backendClientKey, {
      auth: { persistSession: false, autoRefreshToken: false },
    });
    const signIn = await otherDevice.auth.signInWithPassword(user);
    expect(signIn.error).toBeNull();
    expect((await otherDevice.auth.signOut()).error).toBeNull();

    await page.evaluate(() => {
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "visible" });
      document.dispatchEvent(new Event("visibilitychange"));
    });
    await waitForText("session", "signed-out");
    await expect
      .poll(() => page.evaluate(() => JSON.parse(localStorage.getItem("rivo-query-cache") ?? "null")?.clientState.queries.length ?? 0), {
        timeout: 5_000,
      })
      .toBe(0);
  });
});

// Waits show the kit's loading state while they last, held open here by holding back the answer:
// the quick capture's code, and the pipeline that the board and the dashboard need.
import type { Page, Route } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { demoUser, e2eEnv } from "../../support/env";
import { submitSignIn } from "../../support/signIn";

const env = e2eEnv();
let browser: BrowserSession;

beforeAll(async () => {
  browser = await openBrowser();
});

afterAll(async () => {
  await browser?.close();
});

async function signedIn(): Promise<Page> {
  const page = await browser.context.newPage();
  await page.setViewportSize({ width: 1280, height: 800 });
  // The earlier test's session is forgotten, then the page loads again: a page already running may
  // have read that session before the storage was cleared.
  await page.goto(`${env.pageOrigin}/login`);
  await page.evaluate(() => localStorage.clear());
  await page.goto(`${env.pageOrigin}/login`);
  await submitSignIn(page, demoUser(env, "oneWorkspace"));
  await page.getByRole("navigation", { name: "Seitenleiste" }).waitFor();
  return page;
}

/** Holds every request matching `pattern` until `release` is called. */
async function holdBack(page: Page, pattern: string | RegExp) {
  const held: Route[] = [];
  let released = false;
  await page.route(pattern, (route) => (released ? route.continue() : void held.push(route)));
  return {
    release: async () => {
      released = true;
      await Promise.all(held.map((route) => route.continue()));
    },
  };
}

describe("waits", { timeout: 120_000 }, () => {
  it("Strg J shows the capture sheet's loading state while its code loads", async () => {
    const page = await signedIn();
    const code = await holdBack(page, /quickCapture\.shellDialog\.tsx/);
    await page.keyboard.press("Control+j");
    const sheet = page.getByRole("dialog", { name: "Was steht an?" });
    await sheet.getByRole("progressbar").waitFor();
    await code.release();
    await sheet.getByRole("textbox").first().waitFor();
    expect(await sheet.getByRole("progressbar").count()).toBe(0);
    await page.close();
  });

  it.each(["Pipeline", "Auswertung"])("the %s view shows the wait for the pipeline", async (view) => {
    const page = await signedIn();
    const pipeline = await holdBack(page, /\/rest\/v1\/pipelines\b/);
    await page.goto(`${env.pageOrigin}/crm`);
    await page.getByRole("button", { name: view }).click();
    await page.getByRole("progressbar", { name: "Pipeline wird geladen" }).waitFor();
    await pipeline.release();
    await page.getByRole("progressbar", { name: "Pipeline wird geladen" }).waitFor({ state: "detached" });
    await page.close();
  });
});

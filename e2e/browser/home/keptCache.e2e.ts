// The signed-in start from the kept cache: with every read of the backend held back, a reload shows
// the home screen complete from the persisted copy, and the reads that check that copy are already
// on their way; once they are answered, the briefing has been read again.
import type { Page } from "playwright-core";
import { expect, it } from "vitest";
import { browserPerTest } from "../../support/browserPerTest";
import { demoUser, e2eEnv } from "../../support/env";
import { openSignedIn } from "../../support/signIn";

const env = e2eEnv();
const ben = demoUser(env, "oneWorkspace");
const BRIEFING_RPC = "/rest/v1/rpc/get_daily_briefing";
const browser = browserPerTest();

/** The home screen with every section in place: no placeholder, no spinner. */
function homeComplete(page: Page) {
  return page.waitForFunction(
    () => document.querySelector('[data-testid="home-page"]') !== null && document.querySelector('[data-testid="skeleton"], [role="progressbar"]') === null,
    undefined,
    { timeout: 30_000 },
  );
}

it("paints the home screen from the kept cache without waiting for the backend, and reads it again", { timeout: 120_000 }, async () => {
  const page = await openSignedIn(browser.current(), env.pageOrigin, ben);
  await homeComplete(page);
  await page.waitForLoadState("networkidle");
  // The copy is written a second after the last change: once it stays the same for longer than
  // that, it holds every answer.
  const kept = () => page.evaluate(() => localStorage.getItem("rivo-query-cache") ?? "");
  await expect
    .poll(async () => {
      const before = await kept();
      await new Promise((resolve) => setTimeout(resolve, 1_500));
      return before !== "" && (await kept()) === before;
    })
    .toBe(true);
  const home = page.getByTestId("home-page");
  const shown = await home.innerText();

  let release = () => {};
  const released = new Promise<void>((resolve) => {
    release = resolve;
  });
  const held: string[] = [];
  await page.route(`${env.backendUrl}/**`, async (route) => {
    held.push(route.request().url());
    await released;
    await route.continue();
  });
  await page.reload();
  await homeComplete(page);
  expect(await home.innerText()).toBe(shown);
  await expect.poll(() => held.map((url) => new URL(url).pathname)).toContain(BRIEFING_RPC);

  const answered = page.waitForResponse((response) => response.url().includes(BRIEFING_RPC) && response.status() === 200);
  release();
  await answered;
  await homeComplete(page);
});

// Password recovery with a code verifier: the device that asked for the mail can exchange the
// link's code for a session; a code that this device did not request fails.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { demoUser, e2eEnv } from "../../support/env";
import { recoveryLinks } from "../../support/outbox";

const env = e2eEnv();
const user = demoUser(env, "withoutCrmRead");
const HARNESS = `${env.pageOrigin}/e2e/browser/pagedata/harness.html`;

let asking: BrowserSession;
let other: BrowserSession;

beforeAll(async () => {
  asking = await openBrowser();
  other = await openBrowser();
});

afterAll(async () => {
  await asking?.close();
  await other?.close();
});

async function openHarness(session: BrowserSession): Promise<Page> {
  const page = await session.context.newPage();
  await page.goto(HARNESS);
  await page.getByTestId("session").filter({ hasText: "signed-out" }).waitFor({ timeout: 20_000 });
  return page;
}

// Follows the mailed link the way the browser would and returns the code of the redirect.
async function requestCode(page: Page): Promise<string> {
  const before = recoveryLinks(env, user.email).length;
  await page.getByLabel("Wiederherstellung E-Mail").fill(user.email);
  await page.getByRole("button", { name: "Link senden" }).click();
  await page.getByTestId("recovery-answer").filter({ hasText: "sent" }).waitFor();
  await expect.poll(() => recoveryLinks(env, user.email).length).toBeGreaterThan(before);
  const link = recoveryLinks(env, user.email).at(-1)!;
  const answer = await fetch(link, { redirect: "manual" });
  const location = new URL(answer.headers.get("location") ?? "", env.pageOrigin);
  expect(location.origin + location.pathname).toBe(`${env.pageOrigin}/reset-password`);
  return location.searchParams.get("code") ?? "";
}

async function exchange(page: Page, code: string) {
  await page.getByLabel("Code").fill(code);
  await page.getByRole("button", { name: "Code einlösen" }).click();
}

describe("password recovery", () => {
  it("signs in the device that asked for the link", async () => {
    const page = await openHarness(asking);
    const code = await requestCode(page);
    expect(code).not.toBe("");
    await exchange(page, code);
    await page.getByTestId("recovery-answer").filter({ hasText: "exchanged" }).waitFor();
    await page.getByTestId("session").filter({ hasText: user.email }).waitFor();
    const verifierLeft = await page.evaluate(() => Object.keys(localStorage).some((k) => k.endsWith("-code-verifier")));
    expect(verifierLeft).toBe(false);
    await page.getByRole("button", { name: "Abmelden" }).click();
    await page.getByTestId("session").filter({ hasText: "signed-out" }).waitFor();
  });

  it("refuses the code on a device that did not ask for it", async () => {
    const code = await requestCode(await openHarness(asking));
    const page = await openHarness(other);
    await exchange(page, code);
    await page.getByTestId("recovery-answer").filter({ hasText: /^error:/ }).waitFor();
    expect(await page.getByTestId("session").textContent()).toBe("signed-out");
  });
});

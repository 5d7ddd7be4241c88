// The command palette in Chromium against the stand-in: Ctrl+K finds a seeded company of the
// active workspace and opens nothing of another workspace.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { demoUser, e2eEnv } from "../../support/env";
import { submitSignIn } from "../../support/signIn";

const env = e2eEnv();
let browser: BrowserSession;
let page: Page;

beforeAll(async () => {
  browser = await openBrowser();
  page = await browser.context.newPage();
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(`${env.pageOrigin}/login`);
  await page.evaluate(() => localStorage.clear());
  const user = demoUser(env, "oneWorkspace");
  await page.goto(`${env.pageOrigin}/login`);
  await submitSignIn(page, user);
  await page.getByRole("navigation", { name: "Seitenleiste" }).waitFor();
});

afterAll(async () => {
  await browser?.close();
});

describe("command palette", () => {
  it("finds a seeded company of the active workspace with Ctrl+K", async () => {
    await page.keyboard.press("Control+k");
    const field = page.getByPlaceholder("Unternehmen, Kontakte oder Leads suchen …");
    await field.fill("Hansa");
    const dialog = page.getByRole("dialog", { name: "Globale Suche" });
    await dialog.getByText("Hansa Sportpark GmbH").first().waitFor();
    // A company of another workspace is never offered.
    await field.fill("Alpen");
    await dialog.getByText("Keine Treffer", { exact: false }).first().waitFor();
    expect(await dialog.getByText("Alpen Events AG").count()).toBe(0);
    await page.keyboard.press("Escape");
    await dialog.waitFor({ state: "detached" });
  });

  it("moves through the hits with the arrow keys and opens the pointed one with Enter", async () => {
    await page.keyboard.press("Control+k");
    const dialog = page.getByRole("dialog", { name: "Globale Suche" });
    await page.getByPlaceholder("Unternehmen, Kontakte oder Leads suchen …").fill("Hansa");
    const hits = dialog.getByRole("option");
    await hits.first().waitFor();
    const pointed = async () => (await hits.evaluateAll((rows) => rows.map((r) => r.getAttribute("aria-selected")))).indexOf("true");
    await page.keyboard.press("ArrowDown");
    expect(await pointed()).toBe(0);
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("ArrowUp");
    expect(await pointed()).toBe(0);
    expect(await hits.first().getAttribute("aria-label")).toBe("Unternehmen: Hansa Sportpark GmbH");
    await page.keyboard.press("Enter");
    await dialog.waitFor({ state: "detached" });
    await page.waitForURL(/\/crm\/companies\/[0-9a-f-]{36}$/);
  });
});

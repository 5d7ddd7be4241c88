// The command palette in Chromium against the stand-in: Ctrl+K finds a company of the active
// workspace and offers nothing of another workspace, both companies of the test's own.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { demoUser, e2eEnv } from "../../support/env";
import { signedInBackend, submitSignIn } from "../../support/signIn";
import { createCompany, createCompanyWithLead } from "../../support/crmRecords";

const env = e2eEnv();
const SUED = "20000000-0000-4000-8000-000000000002";
const tag = Date.now().toString(36);
/** Of ben's one workspace, Vertrieb Nord, with a lead: two hits. */
const company = `Palettenprobe ${tag} GmbH`;
/** Of Vertrieb Süd, where ben is no member. */
const elsewhere = `Alpenprobe ${tag} AG`;
let companyId: string;
let browser: BrowserSession;
let page: Page;

beforeAll(async () => {
  ({ companyId } = await createCompanyWithLead(await signedInBackend(env, demoUser(env, "oneWorkspace")), company));
  await createCompany(await signedInBackend(env, demoUser(env, "twoWorkspaces")), elsewhere, {}, SUED);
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
  it("finds a company of the active workspace with Ctrl+K", async () => {
    await page.keyboard.press("Control+k");
    const field = page.getByPlaceholder("Unternehmen, Kontakte oder Leads suchen …");
    await field.fill(`Palettenprobe ${tag}`);
    const dialog = page.getByRole("dialog", { name: "Globale Suche" });
    await dialog.getByText(company).first().waitFor();
    // A company of another workspace is never offered.
    await field.fill(`Alpenprobe ${tag}`);
    await dialog.getByText("Keine Treffer", { exact: false }).first().waitFor();
    expect(await dialog.getByText(elsewhere).count()).toBe(0);
    await page.keyboard.press("Escape");
    await dialog.waitFor({ state: "detached" });
  });

  it("moves through the hits with the arrow keys and opens the pointed one with Enter", async () => {
    await page.keyboard.press("Control+k");
    const dialog = page.getByRole("dialog", { name: "Globale Suche" });
    await page.getByPlaceholder("Unternehmen, Kontakte oder Leads suchen …").fill(`Palettenprobe ${tag}`);
    const hits = dialog.getByRole("option");
    await hits.first().waitFor();
    const pointed = async () => (await hits.evaluateAll((rows) => rows.map((r) => r.getAttribute("aria-selected")))).indexOf("true");
    await page.keyboard.press("ArrowDown");
    expect(await pointed()).toBe(0);
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("ArrowUp");
    expect(await pointed()).toBe(0);
    expect(await hits.first().getAttribute("aria-label")).toBe(`Unternehmen: ${company}`);
    await page.keyboard.press("Enter");
    await dialog.waitFor({ state: "detached" });
    await page.waitForURL(new RegExp(`/crm/companies/${companyId}$`));
  });
});

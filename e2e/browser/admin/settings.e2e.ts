// The settings screen in Chromium against the stand-in: the account card, the theme control that
// the whole page follows and that survives a reload, the password sheet, back and sign-out; the
// password change end to end with an account of its own. Screenshots: e2e/screens/screenshots.ts.
import type { Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { demoUser, e2eEnv, type DemoUser } from "../../support/env";
import { signInAt } from "../../support/signIn";
import { signUpFreshAccount } from "../../support/freshAccount";

const env = e2eEnv();
const DARK_BG = "rgb(15, 15, 16)";
const LIGHT_BG = "rgb(255, 255, 255)";
let browser: BrowserSession;
let page: Page;

beforeAll(async () => {
  browser = await openBrowser();
});

afterAll(async () => {
  await browser?.close();
});

beforeEach(async () => {
  page = await browser.context.newPage();
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(`${env.pageOrigin}/login`);
  await page.evaluate(() => localStorage.clear());
});

afterEach(async () => {
  await page?.close();
});

async function signIn(user: DemoUser) {
  await signInAt(page, env.pageOrigin, user);
}

const background = () => page.evaluate(() => getComputedStyle(document.body).backgroundColor);
const storedTheme = () => page.evaluate(() => localStorage.getItem("rivo.theme"));
const themeButton = (label: string) => page.getByRole("button", { name: label, exact: true });
const row = (label: string) => page.getByRole("group", { name: new RegExp(`^${label}: `) });

async function expectMode(label: string, bg: string) {
  await expect.poll(background).toBe(bg);
  expect(await themeButton(label).getAttribute("aria-pressed")).toBe("true");
}

async function openSettings() {
  await page.goto(`${env.pageOrigin}/mehr/einstellungen`);
  await page.getByRole("heading", { name: "Einstellungen" }).waitFor();
}

describe("the settings route", () => {
  it("is reached from the sidebar and shows the account", async () => {
    await signIn(demoUser(env, "twoWorkspaces"));
    await page.getByRole("navigation", { name: "Seitenleiste" }).waitFor();
    await page.getByRole("button", { name: "Einstellungen" }).click();
    await page.waitForURL(/\/mehr\/einstellungen$/);
    await page.getByText("Konto und Darstellung").waitFor();
    await row("Organisation").filter({ hasText: "BELURA Demo GmbH" }).waitFor();
    expect(await row("E-Mail").getAttribute("aria-label")).toBe("E-Mail: anna@demo.rivo");
    // A user with two workspaces starts under ALL.
    expect(await row("Workspace").getAttribute("aria-label")).toBe("Workspace: Alle");
    expect(await page.getByText(/^RIVO Version \d/).count()).toBe(1);
  });

  it("switches the page to dark and light at once, and keeps the choice over a reload", async () => {
    await page.emulateMedia({ colorScheme: "dark" });
    await signIn(demoUser(env, "oneWorkspace"));
    await page.getByRole("navigation", { name: "Seitenleiste" }).waitFor();
    await openSettings();
    await expectMode("System", DARK_BG);

    await page.emulateMedia({ colorScheme: "light" });
    await expectMode("System", LIGHT_BG);
    await themeButton("Dunkel").click();
    await expectMode("Dunkel", DARK_BG);
    expect(await storedTheme()).toBe('{"state":{"mode":"dark"},"version":0}');
    await page.reload();
    await page.getByRole("heading", { name: "Einstellungen" }).waitFor();
    await expectMode("Dunkel", DARK_BG);

    // With a dark system, "Hell" still gives a light page.
    await page.emulateMedia({ colorScheme: "dark" });
    await themeButton("Hell").click();
    await expectMode("Hell", LIGHT_BG);
    expect(await storedTheme()).toBe('{"state":{"mode":"light"},"version":0}');
    await page.reload();
    await page.getByRole("heading", { name: "Einstellungen" }).waitFor();
    await expectMode("Hell", LIGHT_BG);

    await themeButton("System").click();
    await expectMode("System", DARK_BG);
    await page.emulateMedia({ colorScheme: "light" });
  });

  it("checks the new password in the sheet before anything is sent", async () => {
    await signIn(demoUser(env, "oneWorkspace"));
    await page.getByRole("navigation", { name: "Seitenleiste" }).waitFor();
    await openSettings();
    await page.getByRole("button", { name: "Passwort ändern" }).click();
    const sheet = page.getByRole("dialog", { name: "Passwort ändern" });
    await sheet.waitFor();
    await sheet.getByLabel("Neues Passwort", { exact: true }).fill("1234567");
    await sheet.getByText("Mindestens 8 Zeichen.").waitFor();
    expect(await sheet.getByRole("button", { name: "Speichern" }).isDisabled()).toBe(true);
    await sheet.getByRole("button", { name: "Abbrechen" }).click();
    await sheet.waitFor({ state: "detached" });
  });

  it("goes back to Mehr without history, and signs out to the sign-in screen", async () => {
    await signIn(demoUser(env, "oneWorkspace"));
    await page.getByRole("navigation", { name: "Seitenleiste" }).waitFor();
    // A page of its own has no history, so "Zurück" has to replace the route.
    const fresh = await browser.context.newPage();
    await fresh.setViewportSize({ width: 1280, height: 800 });
    await page.close();
    page = fresh;
    await openSettings();
    await page.getByRole("button", { name: "Zurück" }).click();
    await page.waitForURL(/\/mehr$/);
    await openSettings();
    await page.getByRole("button", { name: "Abmelden" }).click();
    await page.waitForURL(/\/login$/);
    await page.getByRole("button", { name: "Anmelden" }).waitFor();
  });
});

async function passwordSignInStatus(user: DemoUser): Promise<number> {
  const answer = await fetch(`${env.backendUrl}/auth/v1/token?grant_type=password`, {
    method: "POST",
    headers: { apikey: env.backendClientKey, "Content-Type": "application/json" },
    body: JSON.stringify(user),
  });
  return answer.status;
}

describe("changing the password", () => {
  it("refuses a wrong current password and the current one as the new, then sets a new one", async () => {
    const user = await signUpFreshAccount(env, "settings");
    await page.goto(`${env.pageOrigin}/e2e/browser/admin/settingsHarness.html`);
    await page.getByLabel("E-Mail").fill(user.email);
    await page.getByLabel("Passwort").fill(user.password);
    await page.getByRole("button", { name: "Anmelden" }).click();
    await page.getByRole("heading", { name: "Einstellungen" }).waitFor();
    await row("Organisation").waitFor();
    expect(await row("Workspace").getAttribute("aria-label")).toBe("Workspace: Alle");

    await page.getByRole("button", { name: "Passwort ändern" }).click();
    const sheet = page.getByRole("dialog", { name: "Passwort ändern" });
    const current = sheet.getByLabel("Aktuelles Passwort");
    const fields = [sheet.getByLabel("Neues Passwort", { exact: true }), sheet.getByLabel("Neues Passwort wiederholen")];
    await current.fill("nicht-das-Passwort");
    for (const field of fields) await field.fill("zweites-Passwort-2");
    await sheet.getByRole("button", { name: "Speichern" }).click();
    await sheet.getByRole("alert").filter({ hasText: "Das aktuelle Passwort ist falsch." }).waitFor();
    expect(await passwordSignInStatus(user)).toBe(200);

    await current.fill(user.password);
    for (const field of fields) await field.fill(user.password);
    await sheet.getByRole("button", { name: "Speichern" }).click();
    await sheet.getByRole("alert").filter({ hasText: "Das neue Passwort muss sich vom bisherigen unterscheiden." }).waitFor();
    for (const field of fields) expect(await field.inputValue()).toBe(user.password);

    const next = "zweites-Passwort-2";
    for (const field of fields) await field.fill(next);
    await sheet.getByRole("button", { name: "Speichern" }).click();
    await page.getByText("Passwort geändert.").waitFor();
    await sheet.waitFor({ state: "detached" });
    expect(await passwordSignInStatus({ email: user.email, password: next })).toBe(200);
    expect(await passwordSignInStatus(user)).toBe(400);
  });
});

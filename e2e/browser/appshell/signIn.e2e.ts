// The shell in Chromium against the stand-in: sign-in, admission gates, workspaces, navigation.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { demoUser, e2eEnv, type DemoUser } from "../../support/env";
import { signInAt } from "../../support/signIn";

const env = e2eEnv();
let browser: BrowserSession;
let page: Page;

beforeAll(async () => {
  browser = await openBrowser();
});

afterAll(async () => {
  await browser?.close();
});

beforeEach(async () => {
  await browser.context.clearCookies();
  page = await browser.context.newPage();
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(`${env.pageOrigin}/`);
  await page.evaluate(() => localStorage.clear());
});

async function signIn(user: DemoUser) {
  await signInAt(page, env.pageOrigin, user);
}

describe("sign-in and admission", () => {
  it("shows sign-in errors in German and keeps the form filled", async () => {
    const user = demoUser(env, "oneWorkspace");
    await signIn({ ...user, password: `${user.password}-falsch` });
    await page.getByRole("alert").filter({ hasText: "E-Mail-Adresse oder Passwort ist falsch." }).waitFor();
    expect(await page.getByLabel("E-Mail", { exact: true }).inputValue()).toBe(user.email);
  });

  it("sends a user without organization to the no-organization screen", async () => {
    await signIn(demoUser(env, "noOrganization"));
    await page.getByText("Noch keine Organisation").waitFor();
    expect(new URL(page.url()).pathname).toBe("/no-organization");
  });

  it("shows only \"Noch kein Workspace\" to an organization member without workspace", async () => {
    await signIn(demoUser(env, "noWorkspace"));
    await page.getByText("Noch kein Workspace").waitFor();
    expect(await page.getByRole("navigation", { name: "Seitenleiste" }).count()).toBe(0);
    await page.getByRole("button", { name: "Abmelden" }).click();
    await page.getByRole("button", { name: "Anmelden" }).waitFor();
    expect(new URL(page.url()).pathname).toBe("/login");
  });

  it("starts a user with two workspaces under ALL and lets them choose one", async () => {
    await signIn(demoUser(env, "twoWorkspaces"));
    const switcher = page.getByRole("button", { name: /, Workspace wechseln$/ });
    await switcher.filter({ hasText: "Alle Arbeitsbereiche" }).waitFor();
    expect(new URL(page.url()).pathname).toBe("/home");
    // Under ALL nothing can be created and the palette does not open.
    expect(await page.getByRole("button", { name: "Neu anlegen" }).count()).toBe(0);
    await page.keyboard.press("Control+k");
    expect(await page.getByRole("dialog", { name: "Globale Suche" }).count()).toBe(0);
    // The sidebar's search and quick capture show that they need one workspace, and say so when pressed.
    const sidebar = page.getByRole("navigation", { name: "Seitenleiste" });
    // Each row's name carries its key cap.
    for (const name of ["Suchen, Strg K", "Schnellerfassung, Strg J"]) {
      const row = sidebar.getByRole("button", { name, exact: true });
      expect(await row.getAttribute("aria-disabled")).toBe("true");
      // Marked unavailable, yet pressable (the click is not held back for it).
      await row.click({ force: true });
      await page.getByText("Bitte Workspace wählen – Suchen und Schnellerfassung arbeiten in genau einem Arbeitsbereich.").first().waitFor();
      expect(await page.getByRole("dialog").count()).toBe(0);
    }

    await switcher.click();
    await page.getByRole("option", { name: /Nord/ }).first().click();
    await switcher.filter({ hasText: "Nord" }).waitFor();
    expect(await page.getByRole("navigation", { name: "Seitenleiste" }).getByRole("button", { name: "Suchen, Strg K", exact: true }).getAttribute("aria-disabled")).toBeNull();
    await page.keyboard.press("Control+k");
    await page.getByPlaceholder("Unternehmen, Kontakte oder Leads suchen …").waitFor();
    await page.keyboard.press("Escape");
    await page.getByRole("dialog", { name: "Globale Suche" }).waitFor({ state: "detached" });
  });

  it("sends a signed-in user away from the sign-in screen and an unknown address to not-found", async () => {
    await signIn(demoUser(env, "oneWorkspace"));
    await page.getByRole("navigation", { name: "Seitenleiste" }).waitFor();
    await page.goto(`${env.pageOrigin}/login`);
    await page.waitForURL(/\/home$/);
    await page.goto(`${env.pageOrigin}/gibt-es-nicht`);
    await page.getByText("Seite nicht gefunden").waitFor();
    await page.getByText("Zurück zum Start").click();
    await page.waitForURL(/\/home$/);
  });

  // Runs last in this file: it gives the user without organization a membership.
  it("accepts an invitation from the invitation screen after a wrong code", async () => {
    const user = demoUser(env, "noOrganization");
    await page.goto(`${env.pageOrigin}/invite?token=GIBT-ES-NICHT`);
    expect(await page.getByLabel("Einladungscode", { exact: true }).inputValue()).toBe("GIBT-ES-NICHT");
    await page.getByLabel("E-Mail", { exact: true }).fill(user.email);
    await page.getByLabel("Passwort", { exact: true }).fill(user.password);
    await page.getByRole("button", { name: "Anmelden und Einladung annehmen" }).click();
    await page.getByRole("alert").filter({ hasText: "Diese Einladung wurde nicht gefunden." }).waitFor();
    // Signed in now, the screen stays and a second press retries with the right code.
    await page.getByLabel("Einladungscode", { exact: true }).fill("DEMO-INVITE-DAVID");
    await page.getByRole("button", { name: "Anmelden und Einladung annehmen" }).click();
    await page.waitForURL(/\/home$/);
    await page.getByRole("navigation", { name: "Seitenleiste" }).waitFor();
  });
});

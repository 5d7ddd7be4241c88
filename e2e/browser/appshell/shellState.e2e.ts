// The shell in Chromium: password recovery to a new password, the offline banner, persisted
// theme and sidebar, and the narrow layout. Screenshots: e2e/screens/screenshots.ts.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { demoUser, e2eEnv, type DemoUser } from "../../support/env";
import { signInAt } from "../../support/signIn";
import { signUpFreshAccount } from "../../support/freshAccount";
import { recoveryLinks } from "../../support/outbox";

const env = e2eEnv();
let browser: BrowserSession;
let page: Page;

beforeAll(async () => {
  browser = await openBrowser();
  page = await browser.context.newPage();
});

afterAll(async () => {
  await browser?.close();
});

async function signIn(user: DemoUser) {
  await signInAt(page, env.pageOrigin, user);
}

async function signOutByStorage() {
  await page.goto(`${env.pageOrigin}/login`);
  await page.evaluate(() => localStorage.clear());
  await page.reload();
  await page.getByRole("button", { name: "Anmelden" }).waitFor();
}

describe("password recovery through the screens", () => {
  it("mails a link whose code leads to a new password", async () => {
    const user = await signUpFreshAccount(env, "shell");
    await page.goto(`${env.pageOrigin}/login`);
    await page.getByText("Passwort vergessen?").click();
    await page.getByLabel("E-Mail", { exact: true }).fill(`  ${user.email} `);
    await page.getByRole("button", { name: "Link senden" }).click();
    await page.getByText("E-Mail unterwegs").waitFor();
    await expect.poll(() => recoveryLinks(env, user.email).length).toBe(1);
    const answer = await fetch(recoveryLinks(env, user.email)[0]!, { redirect: "manual" });
    const target = new URL(answer.headers.get("location") ?? "", env.pageOrigin);
    expect(target.pathname).toBe("/reset-password");

    await page.goto(target.href);
    await page.getByLabel("Neues Passwort", { exact: true }).fill("zweites-Passwort-2");
    await page.getByLabel("Passwort bestätigen", { exact: true }).fill("zweites");
    await page.getByText("Die Passwörter stimmen nicht überein.").waitFor();
    expect(await page.getByRole("button", { name: "Passwort speichern" }).isDisabled()).toBe(true);
    await page.getByLabel("Passwort bestätigen", { exact: true }).fill("zweites-Passwort-2");
    await page.getByRole("button", { name: "Passwort speichern" }).click();
    // A fresh account has no organization: the gate takes it on to that screen.
    await page.getByText("Noch keine Organisation").waitFor();

    await signOutByStorage();
    await signIn({ email: user.email, password: "zweites-Passwort-2" });
    await page.getByText("Noch keine Organisation").waitFor();
    await signOutByStorage();
  });

  it("shows \"Link ungültig\" for a missing or unknown code", async () => {
    for (const url of ["/reset-password", "/reset-password?code=unbekannt"]) {
      await page.goto(`${env.pageOrigin}${url}`);
      await page.getByText("Link ungültig").waitFor();
    }
  });
});

describe("the signed-in shell", () => {
  it("shows the offline banner while the page is offline", async () => {
    await signIn(demoUser(env, "oneWorkspace"));
    await page.getByRole("navigation", { name: "Seitenleiste" }).waitFor();
    const banner = page.getByRole("alert").filter({ hasText: "Offline — zeigt zwischengespeicherte Daten" });
    expect(await banner.count()).toBe(0);
    await browser.context.setOffline(true);
    await banner.waitFor();
    await browser.context.setOffline(false);
    await banner.waitFor({ state: "detached" });
  });

  it("keeps the collapsed sidebar and the theme over a reload", async () => {
    await page.getByRole("button", { name: "Seitenleiste einklappen" }).click();
    await page.getByRole("button", { name: "Seitenleiste ausklappen" }).waitFor();
    expect(await page.evaluate(() => localStorage.getItem("rivo.sidebar"))).toBe('{"state":{"collapsed":true},"version":0}');
    await page.evaluate(() => localStorage.setItem("rivo.theme", JSON.stringify({ state: { mode: "dark" }, version: 0 })));
    await page.reload();
    await page.getByRole("button", { name: "Seitenleiste ausklappen" }).waitFor();
    expect(await page.evaluate(() => getComputedStyle(document.body).backgroundColor)).toBe("rgb(15, 15, 16)");
    await page.getByRole("button", { name: "Seitenleiste ausklappen" }).click();
    await page.evaluate(() => localStorage.setItem("rivo.theme", JSON.stringify({ state: { mode: "light" }, version: 0 })));
    await page.reload();
    await page.getByRole("button", { name: "Seitenleiste einklappen" }).waitFor();
  });

  it("marks the section of the current screen and keeps the route over a reload", async () => {
    // Exact: the home screen's "Zum CRM" is a link too, and may be drawn by now.
    await page.getByRole("link", { name: "CRM", exact: true }).click();
    await page.waitForURL(/\/crm$/);
    await page.goto(`${env.pageOrigin}/crm/companies/4b0c3a52-0000-4000-8000-000000000001`);
    await page.getByRole("heading", { name: "Unternehmen" }).waitFor();
    expect(await page.getByRole("link", { name: "CRM", exact: true }).getAttribute("aria-current")).toBe("page");
    await page.getByRole("button", { name: "Zurück" }).click();
    await page.waitForURL(/\/crm$/);
  });

  it("gives narrow windows bottom tabs and hides sections the user may not read", async () => {
    await signOutByStorage();
    await page.setViewportSize({ width: 600, height: 800 });
    await signIn(demoUser(env, "withoutCrmRead"));
    const tabs = page.getByRole("tablist", { name: "Navigation" });
    await tabs.waitFor();
    const labels = (await tabs.getByRole("tab").allTextContents()).map((label) => label.trim());
    expect(labels).not.toContain("CRM");
    expect(labels).toContain("Start");
    expect(await page.getByRole("navigation", { name: "Seitenleiste" }).count()).toBe(0);
    await page.goto(`${env.pageOrigin}/crm`);
    await page.getByText("Kein Zugriff").waitFor();
    await page.setViewportSize({ width: 1280, height: 800 });
    await signOutByStorage();
  });
});

// Every main screen under axe-core in Chromium, light and dark: signed in as anna in "Vertrieb Nord"
// (admin there, so every right), wide and narrow, the screens before signing in and the one of an
// account without an organization. Any critical or serious violation fails, named by rule, element
// and screen (RIVO_AXE_ALL=1 lists the moderate and minor ones too; RIVO_AXE_SHOTS=<folder> photographs
// a screen that did not show).
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import type { Page } from "playwright-core";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { demoUser, e2eEnv } from "../../support/env";
import { signUpFreshAccount } from "../../support/freshAccount";
import { signedInBackend, submitSignIn } from "../../support/signIn";
import { axeViolations, formatViolations, waitUntilSettled, type Finding } from "./axeRun";

const env = e2eEnv();
const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

interface ScreenCase {
  name: string;
  path: string;
  /** What the screen shows once loaded. */
  ready: (page: Page) => Promise<void>;
}

const heading = (name: string) => (page: Page) => page.getByRole("heading", { name, exact: true }).first().waitFor();
const text = (value: string) => (page: Page) => page.getByText(value, { exact: true }).first().waitFor();

const crmView = (name: string) => async (page: Page) => {
  await page.getByRole("button", { name, exact: true }).click();
  await waitUntilSettled(page);
};

async function signedInIds() {
  const client = await signedInBackend(env, demoUser(env, "twoWorkspaces"));
  const one = async (table: string, column: string, value: string) => {
    const { data, error } = await client.from(table).select("id").eq(column, value).limit(1).single<{ id: string }>();
    if (error) throw error;
    return data.id;
  };
  const nord = await one("workspaces", "name", "Vertrieb Nord");
  const company = await one("companies", "name", "Hansa Sportpark GmbH");
  const firstOf = async (table: string) => {
    const { data, error } = await client.from(table).select("id").eq("workspace_id", nord).is("deleted_at", null).limit(1).single<{ id: string }>();
    if (error) throw error;
    return data.id;
  };
  const { data: lead, error } = await client.from("leads").select("id").eq("company_id", company).limit(1).single<{ id: string }>();
  if (error) throw error;
  const { data: thread, error: threadError } = await client.from("email_threads").select("id").eq("workspace_id", nord).limit(1).single<{ id: string }>();
  if (threadError) throw threadError;
  return {
    company,
    lead: lead.id,
    thread: thread.id,
    contact: await firstOf("contacts"),
    task: await firstOf("tasks"),
    event: await firstOf("calendar_events"),
  };
}

function signedInScreens(ids: Awaited<ReturnType<typeof signedInIds>>): ScreenCase[] {
  return [
    { name: "Start", path: "/home", ready: waitUntilSettled },
    { name: "Kalender", path: "/kalender", ready: heading("Kalender") },
    { name: "Termin", path: `/kalender/${ids.event}`, ready: text("Termin") },
    { name: "Aufgaben", path: "/aufgaben", ready: heading("Aufgaben") },
    { name: "Aufgabe", path: `/aufgaben/${ids.task}`, ready: text("Aufgabe") },
    { name: "CRM Liste", path: "/crm", ready: crmView("Liste") },
    { name: "CRM Pipeline", path: "/crm", ready: crmView("Pipeline") },
    { name: "CRM Auswertung", path: "/crm", ready: crmView("Auswertung") },
    { name: "Unternehmen", path: "/crm/companies", ready: waitUntilSettled },
    { name: "Unternehmen (Detail)", path: `/crm/companies/${ids.company}`, ready: waitUntilSettled },
    { name: "Kontakte", path: "/crm/contacts", ready: waitUntilSettled },
    { name: "Kontakt", path: `/crm/contacts/${ids.contact}`, ready: waitUntilSettled },
    { name: "Lead", path: `/crm/lead/${ids.lead}`, ready: waitUntilSettled },
    { name: "Mehr", path: "/mehr", ready: waitUntilSettled },
    { name: "Team", path: "/mehr/team", ready: waitUntilSettled },
    { name: "KESTO", path: "/mehr/kesto", ready: waitUntilSettled },
    { name: "Kommunikation", path: "/mehr/kommunikation", ready: waitUntilSettled },
    { name: "Unterhaltung", path: `/mehr/kommunikation-thread/${ids.thread}`, ready: waitUntilSettled },
    { name: "Benachrichtigungen", path: "/mehr/benachrichtigungen", ready: waitUntilSettled },
    { name: "Eingang", path: "/mehr/eingang", ready: waitUntilSettled },
    { name: "Workspaces", path: "/mehr/workspaces", ready: waitUntilSettled },
    { name: "Einstellungen", path: "/mehr/einstellungen", ready: waitUntilSettled },
    { name: "Integrationen", path: "/mehr/integrationen", ready: waitUntilSettled },
    { name: "Import & Export", path: "/mehr/import", ready: waitUntilSettled },
  ];
}

const signedOutScreens: ScreenCase[] = [
  { name: "Anmelden", path: "/login", ready: (page) => page.getByRole("button", { name: "Anmelden" }).waitFor() },
  { name: "Passwort vergessen", path: "/forgot-password", ready: waitUntilSettled },
  { name: "Passwort zurücksetzen", path: "/reset-password?code=abc", ready: waitUntilSettled },
  { name: "Einladung", path: "/invite?token=DEMO-INVITE-EXPIRED", ready: waitUntilSettled },
];

async function check(page: Page, screen: ScreenCase, label: string): Promise<Finding[]> {
  await page.goto(`${env.pageOrigin}${screen.path}`);
  await screen.ready(page).catch(async (error: unknown) => {
    if (process.env.RIVO_AXE_SHOTS) await page.screenshot({ path: `${process.env.RIVO_AXE_SHOTS}/${screen.name}-${label}.png` });
    throw error;
  });
  await waitUntilSettled(page);
  return (await axeViolations(page, axeSource)).map((f) => ({ ...f, screen: `${screen.name} (${label})` }));
}

let browser: BrowserSession | undefined;

// Each test in a browser of its own: the signed-out screens see no session of the signed-in one.
beforeEach(async () => {
  browser = await openBrowser();
});

afterEach(async () => {
  await browser?.close();
  browser = undefined;
});

function newPage(): Promise<Page> {
  if (!browser) throw new Error("no browser");
  return browser.context.newPage();
}

describe("axe-core on every main screen", () => {
  it("finds no critical or serious violation signed in, in both themes and both layouts", async () => {
    const ids = await signedInIds();
    const findings: Finding[] = [];
    const page = await newPage();
    await page.setViewportSize({ width: 1280, height: 800 });
    await page.goto(`${env.pageOrigin}/login`);
    await submitSignIn(page, demoUser(env, "twoWorkspaces"));
    await page.waitForURL(/\/home$/);
    // Nord, not all workspaces: every screen shows its own content, and the create entry.
    await page.getByRole("button", { name: /, Workspace wechseln$/ }).first().click();
    await page.getByRole("listbox", { name: "Workspace wählen" }).getByRole("option", { name: "Vertrieb Nord" }).click();
    await page.getByRole("button", { name: "Vertrieb Nord, Workspace wechseln" }).first().waitFor();
    for (const width of [1280, 390]) {
      await page.setViewportSize({ width, height: 800 });
      for (const scheme of ["light", "dark"] as const) {
        await page.emulateMedia({ colorScheme: scheme });
        for (const screen of signedInScreens(ids)) findings.push(...(await check(page, screen, `${scheme}, ${width}`)));
      }
    }
    expect(formatViolations(findings)).toBe("");
  }, 600_000);

  it("finds no critical or serious violation on the screens before signing in and without an organization", async () => {
    const findings: Finding[] = [];
    const page = await newPage();
    await page.setViewportSize({ width: 1280, height: 800 });
    for (const scheme of ["light", "dark"] as const) {
      await page.emulateMedia({ colorScheme: scheme });
      for (const screen of signedOutScreens) findings.push(...(await check(page, screen, scheme)));
    }
    // Signed in without an organization: the one screen of the signed-in area such an account sees.
    // An account of this test's own: the sign-in tests give the demo account without organization one.
    await page.goto(`${env.pageOrigin}/login`);
    await submitSignIn(page, await signUpFreshAccount(env, "axe-ohne-organisation"));
    await page.waitForURL(/\/no-organization$/);
    for (const scheme of ["light", "dark"] as const) {
      await page.emulateMedia({ colorScheme: scheme });
      findings.push(...(await check(page, { name: "Noch keine Organisation", path: "/no-organization", ready: waitUntilSettled }, scheme)));
    }
    expect(formatViolations(findings)).toBe("");
  }, 300_000);
});

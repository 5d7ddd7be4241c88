// The app while its server is down: the lane's gateway is stopped and started again mid-session,
// the network itself stays up. Every test starts the gateway again before it ends, since the files
// after this one share the stand-in.
import type { SupabaseClient } from "@supabase/supabase-js";
import type { Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { browserPerTest } from "../../support/browserPerTest";
import { demoUser, e2eEnv } from "../../support/env";
import { laneGateway } from "../../support/laneGateway";
import { openSignedIn, signedInBackend, signInAt } from "../../support/signIn";
import { call, createCompanyWithLead } from "../../support/crmRecords";

const env = e2eEnv();
const ben = demoUser(env, "oneWorkspace");
const gateway = laneGateway(env.backendDir, env.backendUrl);
const NORD = "20000000-0000-4000-8000-000000000001";
const CONNECTION = "Keine Verbindung zum Server. Bitte prüfe deine Internetverbindung.";
const GATE_ERROR = "Deine Konto- und Workspace-Daten konnten nicht geladen werden.";
const NOWHERE = "00000000-0000-4000-8000-000000000000";
// "At once": without an answer the client's refresh alone retries for half a minute, twice.
const SIGN_OUT_BOUND_MS = 10_000;

// Each test starts signed out.
const browser = browserPerTest();
let page: Page;
let benDb: SupabaseClient;

beforeAll(async () => {
  benDb = await signedInBackend(env, ben);
});

afterEach(async () => {
  await gateway.start();
});

afterAll(async () => {
  await gateway.start();
});

/** A page signed in as ben whose clock the test may move on (its timers run in real time). */
async function openWithClock(): Promise<Page> {
  const fresh = await browser.current().context.newPage();
  await fresh.setViewportSize({ width: 1280, height: 800 });
  await fresh.clock.install();
  await signInAt(fresh, env.pageOrigin, ben);
  await fresh.waitForURL(/\/home$/, { timeout: 30_000 });
  return fresh;
}

const sidebar = (target: Page, item: string) => target.getByRole("navigation", { name: "Seitenleiste" }).getByText(item, { exact: true });

/** The company of the lead list's first row, once it shows. */
async function firstRowCompany(target: Page): Promise<string | null> {
  const row = target.locator("[data-table-row]").first();
  await row.waitFor();
  // The first cell holds the company's name above its city.
  return row.evaluate((el) => el.querySelector("span > span")?.textContent ?? null);
}

/** Resolves once `count` requests whose address contains `part` have failed without an answer. */
function failedRequests(target: Page, part: string, count: number): Promise<void> {
  let failed = 0;
  return new Promise((resolve) => {
    target.on("requestfailed", (request) => {
      if (request.url().includes(part) && ++failed === count) resolve();
    });
  });
}

describe("with the server stopped", () => {
  it("keeps the app and its cached data when the bootstrap cannot be read again: opening Mehr, then reloading", { timeout: 150_000 }, async () => {
    page = await openWithClock();
    await page.goto(`${env.pageOrigin}/crm`);
    const company = (await firstRowCompany(page))!;
    await gateway.stop();
    // Once the bootstrap is older than its fresh time, Mehr reads it again: both tries fail.
    await page.clock.fastForward("02:00");
    const mehrFailed = failedRequests(page, "/rest/v1/profiles", 2);
    await sidebar(page, "Mehr").click();
    await mehrFailed;
    await page.waitForTimeout(300);
    expect(await page.getByText(GATE_ERROR).count()).toBe(0);
    await page.getByText("Werkzeuge, Team und Einstellungen").waitFor();

    // A reload starts from the persisted copy, and its bootstrap read fails as well.
    const reloadFailed = failedRequests(page, "/rest/v1/profiles", 2);
    await page.reload();
    await reloadFailed;
    await page.waitForTimeout(300);
    expect(await page.getByText(GATE_ERROR).count()).toBe(0);
    await sidebar(page, "CRM").click();
    await page.locator("[data-table-row]").filter({ hasText: company }).first().waitFor();
  });

  it("answers a write with the connection text in every domain, on screen and in the data functions", { timeout: 150_000 }, async () => {
    page = await openSignedIn(browser.current(), env.pageOrigin, ben);
    await page.getByRole("navigation", { name: "Seitenleiste" }).getByText("Neu anlegen").waitFor();
    await gateway.stop();
    await page.keyboard.press("n");
    await page.getByText("To-do mit Fälligkeit und Zuständigkeit").click();
    await page.getByLabel("Titel", { exact: true }).fill("Angebot nachfassen");
    await page.getByRole("button", { name: "Aufgabe anlegen" }).last().click();
    await page.getByText(CONNECTION).waitFor({ timeout: 10_000 });

    // Each domain's write function as its screens call it (the dev server serves the page's own modules).
    const messages = await page.evaluate(`(async () => {
      const calls = {
        tasks: async () => (await import("/planning/tasks/taskApi.ts")).createTask({ p_workspace_id: "${NORD}", p_title: "x" }),
        calendar: async () => (await import("/planning/calendar/calendarApi.ts")).createEvent({ p_workspace_id: "${NORD}", p_title: "x" }),
        crm: async () => (await import("/crm/data/companies.ts")).createCompany({ p_workspace_id: "${NORD}", p_name: "x" }),
        kesto: async () => (await import("/kesto/kestoApi.ts")).startMission("${NOWHERE}"),
        team: async () => (await import("/admin/team/teamApi.ts")).revokeInvitation("${NOWHERE}"),
        invitation: async () => (await import("/auth/invitationApi.ts")).acceptInvitation("DEMO"),
        account: async () => {
          const backend = await import("/data/index.ts");
          try { await backend.signInWithPassword("${ben.email}", "falsch"); } catch (error) { throw new Error(backend.translateAuthError(error)); }
        },
      };
      const out = {};
      for (const [domain, call] of Object.entries(calls)) {
        try { await call(); out[domain] = "saved"; } catch (error) { out[domain] = error instanceof Error ? error.message : String(error); }
      }
      return out;
    })()`);
    expect(messages).toEqual({
      tasks: CONNECTION,
      calendar: CONNECTION,
      crm: CONNECTION,
      kesto: CONNECTION,
      team: CONNECTION,
      invitation: CONNECTION,
      account: CONNECTION,
    });
  });

  it("signs out at once when the access token has expired meanwhile", { timeout: 150_000 }, async () => {
    page = await openWithClock();
    await page.goto(`${env.pageOrigin}/mehr/einstellungen`);
    const signOut = page.getByRole("button", { name: "Abmelden" });
    await signOut.waitFor();
    await gateway.stop();
    await page.clock.fastForward("01:05:00");
    await signOut.click();
    await page.getByRole("button", { name: "Anmelden" }).waitFor({ timeout: SIGN_OUT_BOUND_MS });
    expect(await storedSessionKeys(page)).toEqual([]);
  });
});

describe("after the server restarts", () => {
  it("a change made then reaches the open lead list by itself", { timeout: 150_000 }, async () => {
    const { company, leadId } = await createCompanyWithLead(benDb, `Neustartprobe ${Date.now().toString(36)}`);
    page = await openSignedIn(browser.current(), env.pageOrigin, ben);
    await page.goto(`${env.pageOrigin}/crm`);
    await page.getByRole("button", { name: "Alle" }).click();
    await page.getByRole("textbox", { name: "Unternehmen suchen" }).fill(company);
    const row = page.locator("[data-table-row]").filter({ hasText: company });
    await row.waitFor();

    await gateway.stop();
    await gateway.start();
    await call(benDb, "set_lead_score", { p_lead_id: leadId, p_score: 83, p_reason: "Neustart-Test" });
    await row.getByRole("group", { name: /^Score 83 von 100/ }).waitFor({ timeout: 10_000 });
  });
});

/** The keys under which the page keeps a session (the credential store's parts in local storage). */
function storedSessionKeys(target: Page): Promise<string[]> {
  return target.evaluate(() => Object.keys(localStorage).filter((key) => key.includes("auth-token")));
}

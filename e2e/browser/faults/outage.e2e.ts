// The app while its server is down: the lane's gateway is stopped and started again mid-session,
// the network itself stays up. Every test starts the gateway again before it ends, since the files
// after this one share the stand-in.
import type { SupabaseClient } from "@supabase/supabase-js";
import type { Locator, Page } from "playwright-core";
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
  // Home on screen: the sign-in's own redirect is done and no longer overrides a navigation.
  await fresh.getByTestId("home-page").waitFor({ timeout: 30_000 });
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
function failedRequests(target: Page, part: string, count: number, ms = 20_000): Promise<void> {
  let failed = 0;
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`${failed} of ${count} requests to ${part} failed within ${ms} ms`)), ms);
    target.on("requestfailed", (request) => {
      if (request.url().includes(part) && ++failed === count) {
        clearTimeout(timer);
        resolve();
      }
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
    // The form's own alert: home's sections not read yet may name the same reason behind it.
    await page.getByRole("dialog", { name: "Aufgabe anlegen" }).getByText(CONNECTION).waitFor({ timeout: 10_000 });

    // Each domain's write function as its screens call it (the dev server serves the page's own modules).
    const messages = await page.evaluate(`(async () => {
      const calls = {
        tasks: async () => (await import("/planning/tasks/taskApi.ts")).createTask({ p_workspace_id: "${NORD}", p_title: "x" }),
        calendar: async () => (await import("/planning/calendar/calendarApi.ts")).createEvent({ p_workspace_id: "${NORD}", p_title: "x" }),
        crm: async () => (await import("/crm/companiesApi.ts")).createCompany({ p_workspace_id: "${NORD}", p_name: "x" }),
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

/** Moves the single-page app to `path` as its own links do, so the cache in memory stays. */
async function navigateInPage(target: Page, path: string): Promise<void> {
  await target.evaluate((to) => {
    history.pushState(null, "", to);
    dispatchEvent(new PopStateEvent("popstate"));
  }, path);
}

interface MainScreen {
  name: string;
  path: string;
  /** What only this screen shows, so that the one before it is gone. */
  own: (target: Page) => Locator;
  /** The read whose failure the screen meets first: a part of its address. */
  read: string;
  /** What the screen shows once read (seeded, ben's in "Vertrieb Nord"). */
  shows: (target: Page) => Locator;
}

const heading = (name: string) => (target: Page) => target.getByRole("heading", { name, exact: true });
const searchField = (placeholder: string) => (target: Page) => target.getByPlaceholder(placeholder, { exact: true });
const firstRow = (target: Page) => target.locator("[data-table-row]").first();
const MAIN_SCREENS: MainScreen[] = [
  { name: "home and its agenda", path: "/home", own: (t) => t.getByTestId("home-page"), read: "/rest/v1/calendar_events", shows: (t) => t.getByTestId("home-page").getByText("Tagesabschluss Vertrieb Nord").first() },
  { name: "calendar", path: "/kalender", own: heading("Kalender"), read: "/rest/v1/calendar_events", shows: (t) => t.getByText("Tagesabschluss Vertrieb Nord").first() },
  { name: "tasks", path: "/aufgaben", own: heading("Aufgaben"), read: "/rest/v1/tasks", shows: firstRow },
  { name: "lead list", path: "/crm", own: heading("CRM"), read: "/rest/v1/my_leads", shows: firstRow },
  { name: "companies", path: "/crm/companies", own: searchField("Firmenname"), read: "/rest/v1/companies", shows: firstRow },
  { name: "contacts", path: "/crm/contacts", own: searchField("Name"), read: "/rest/v1/contacts", shows: firstRow },
  { name: "notifications", path: "/mehr/benachrichtigungen", own: heading("Benachrichtigungen"), read: "/rest/v1/notifications", shows: (t) => t.getByText("Morgen ist ein Nachfassen fällig.") },
  { name: "team", path: "/mehr/team", own: heading("Team"), read: "/rest/v1/workspace_members", shows: (t) => t.getByText("Anna Albrecht").first() },
  { name: "KESTO", path: "/mehr/kesto", own: heading("KESTO"), read: "/rest/v1/kesto_active_missions", shows: (t) => t.getByText("Norddeutschland: Vereine & Veranstalter").first() },
  { name: "e-mail", path: "/mehr/kommunikation", own: heading("Kommunikation"), read: "/rest/v1/email_threads", shows: (t) => t.getByText("Anfrage Bandenwerbung Saison 2027").first() },
];

const LOAD_FAILED = /konnten? nicht geladen werden\./;
const refreshFailed = (target: Page) => target.getByRole("status").filter({ hasText: "Aktualisieren fehlgeschlagen" });

describe("with the server stopped once the cache is older than its fresh time", () => {
  it("every main screen keeps what it shows, says why refreshing failed, and reads again by itself when the server is back", { timeout: 240_000 }, async () => {
    page = await openWithClock();
    const shown = new Map<string, string>();
    for (const screen of MAIN_SCREENS) {
      await navigateInPage(page, screen.path);
      await screen.own(page).waitFor({ timeout: 20_000 });
      const marker = screen.shows(page);
      await marker.waitFor({ timeout: 20_000 });
      shown.set(screen.name, ((await marker.innerText()).split("\n")[0] ?? "").trim());
    }

    await gateway.stop();
    // Past the fresh time of every read on these screens (the members' and the bootstrap's is a minute).
    await page.clock.fastForward("01:01");
    for (const screen of MAIN_SCREENS) {
      const failed = failedRequests(page, screen.read, 2);
      await navigateInPage(page, screen.path);
      await screen.own(page).waitFor();
      await failed;
      const banner = refreshFailed(page);
      await banner.waitFor({ timeout: 10_000 });
      await expect.poll(() => banner.innerText(), { message: screen.name }).toContain(CONNECTION);
      expect(await page.getByText(shown.get(screen.name)!, { exact: false }).first().isVisible(), screen.name).toBe(true);
      expect(await page.getByText(LOAD_FAILED).count(), screen.name).toBe(0);
    }

    // A week never read has nothing to show: its error state says why.
    await navigateInPage(page, "/kalender");
    await page.getByRole("button", { name: "Nächste Woche" }).click();
    const weekFailed = page.getByRole("alert").filter({ hasText: "Termine konnten nicht geladen werden." });
    await weekFailed.waitFor({ timeout: 10_000 });
    expect(await weekFailed.innerText()).toContain(CONNECTION);

    // Back: no tap needed, neither for the notice nor for the error state.
    await gateway.start();
    await weekFailed.waitFor({ state: "detached", timeout: 30_000 });
    await refreshFailed(page).waitFor({ state: "detached", timeout: 10_000 });
    await page.getByRole("button", { name: "Vorherige Woche" }).click();
    await page.getByText("Tagesabschluss Vertrieb Nord").first().waitFor();
    await navigateInPage(page, "/home");
    await page.getByTestId("home-page").getByText("Tagesabschluss Vertrieb Nord").first().waitFor();
    expect(await page.getByText(LOAD_FAILED).count()).toBe(0);
  });

  it("the notice's retry reads again and keeps the rows while the server is still away", { timeout: 150_000 }, async () => {
    page = await openWithClock();
    await navigateInPage(page, "/aufgaben");
    await heading("Aufgaben")(page).waitFor();
    const row = firstRow(page);
    await row.waitFor();
    const title = ((await row.innerText()).split("\n")[0] ?? "").trim();
    await gateway.stop();
    await page.clock.fastForward("00:31");
    await navigateInPage(page, "/crm");
    await heading("CRM")(page).waitFor();
    const failed = failedRequests(page, "/rest/v1/tasks", 2);
    await navigateInPage(page, "/aufgaben");
    await failed;
    await refreshFailed(page).waitFor();
    const again = failedRequests(page, "/rest/v1/tasks", 2);
    await refreshFailed(page).getByRole("button", { name: "Erneut versuchen" }).click();
    await again;
    await refreshFailed(page).waitFor();
    expect(await page.getByText(title).first().isVisible()).toBe(true);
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

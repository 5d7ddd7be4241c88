// The home screen end to end against the stand-in: under "ALL" it asks for a workspace and reads no
// briefing; anna's home in Vertrieb Nord shows the briefing's tiles in the reply's order, today's
// appointments and her open tasks as the backend holds them, and a tile opens its screen; Vertrieb
// Süd has the briefing switched off; a failed briefing read shows its error, not empty sections.
import type { SupabaseClient } from "@supabase/supabase-js";
import type { Locator, Page, Request } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { demoUser, e2eEnv } from "../../support/env";
import { signedInBackend, submitSignIn } from "../../support/signIn";

const env = e2eEnv();
const anna = demoUser(env, "twoWorkspaces");
const ANNA = "30000000-0000-4000-8000-000000000001";
const NORD = "20000000-0000-4000-8000-000000000001";
const SUED = "20000000-0000-4000-8000-000000000002";
const tag = Date.now().toString(36);
/** anna's own tasks: an urgent one in Nord due yesterday, one in Süd due tomorrow. */
const OVERDUE = `Rückruf ${tag} erledigen`;
const IN_SUED = `Süd-Vorbereitung ${tag}`;
const BRIEFING_RPC = "/rest/v1/rpc/get_daily_briefing";
const COUNT_LABELS: Record<string, string> = {
  events: "Termine heute",
  open_tasks: "Offene Aufgaben",
  followups_due: "Nachfassungen fällig",
  kesto_hot_leads: "Neue KESTO-Treffer",
  threads_awaiting_reply: "Wartende Antworten",
};

let browser: BrowserSession;
let page: Page;
let backend: SupabaseClient;
const requests: string[] = [];

async function chooseWorkspace(p: Page, name: string, shownAs = name) {
  await p.getByRole("button", { name: /, Workspace wechseln$/ }).first().click();
  await p.getByRole("dialog", { name: "Workspace wählen" }).getByText(name, { exact: true }).click();
  await p.getByRole("button", { name: `${shownAs}, Workspace wechseln` }).first().waitFor();
}

async function signedInPage(session: BrowserSession): Promise<Page> {
  const p = await session.context.newPage();
  await p.setViewportSize({ width: 1280, height: 800 });
  await p.goto(`${env.pageOrigin}/`);
  await submitSignIn(p, anna);
  await p.waitForURL(/\/home$/, { timeout: 30_000 });
  return p;
}

const section = (p: Page, heading: string): Locator =>
  p.locator("section", { has: p.getByRole("heading", { name: heading, exact: true }) });
const rowNames = (where: Locator) => where.getByRole("button").evaluateAll((els) => els.map((e) => e.getAttribute("aria-label")));
const tileNames = (p: Page) =>
  p.getByRole("list", { name: "Tagesbriefing" }).getByRole("listitem").evaluateAll((els) =>
    els.map((e) => e.firstElementChild?.getAttribute("aria-label")));

/** Today in the page's own time zone, as the agenda asks for it. */
const todayInPage = (p: Page) =>
  p.evaluate(() => {
    const now = new Date();
    const start = new Date(now.getFullYear(), now.getMonth(), now.getDate());
    const end = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1);
    return { start: start.toISOString(), end: end.toISOString() };
  });

/** Noon of the day `days` from today, in the test's zone (the page's). */
function noon(days: number): string {
  const day = new Date();
  day.setDate(day.getDate() + days);
  day.setHours(12, 0, 0, 0);
  return day.toISOString();
}

beforeAll(async () => {
  backend = await signedInBackend(env, anna);
  for (const [workspace, title, due, priority] of [
    [NORD, OVERDUE, noon(-1), "URGENT"],
    [SUED, IN_SUED, noon(1), "MEDIUM"],
  ] as const) {
    const { error } = await backend.rpc("create_task", { p_workspace_id: workspace, p_title: title, p_due_at: due, p_priority: priority });
    if (error) throw error;
  }
  // The backend counts Berlin's day; the page shows its own.
  browser = await openBrowser({ timezoneId: "Europe/Berlin" });
  page = await signedInPage(browser);
  page.on("request", (request: Request) => requests.push(new URL(request.url()).pathname));
});

afterAll(async () => {
  await browser?.close();
});

describe("home screen", () => {
  it("under all workspaces asks for one and sends no briefing, lead or agenda read", async () => {
    // anna has two workspaces and starts under "ALL".
    await page.getByText("Bitte Workspace wählen").waitFor();
    await expect(page.getByText("Das Tagesbriefing zeigt immer genau einen Arbeitsbereich.").isVisible()).resolves.toBe(true);
    await expect(page.getByRole("heading", { level: 1 }).textContent()).resolves.toMatch(/^Guten (Morgen|Tag|Abend)$/);
    requests.length = 0;
    await page.reload();
    await page.getByText("Bitte Workspace wählen").waitFor();
    await page.waitForLoadState("networkidle");
    const reads = requests.filter((path) => /\/rpc\/get_daily_briefing$|\/rest\/v1\/(calendar_events|tasks|leads)$/.test(path));
    expect(reads).toEqual([]);
  });

  it("in Vertrieb Nord shows the tiles in the reply's order, today's appointments and anna's open tasks", async () => {
    requests.length = 0;
    await chooseWorkspace(page, "Vertrieb Nord");
    await page.getByRole("list", { name: "Tagesbriefing" }).waitFor();
    expect(requests.filter((path) => path === BRIEFING_RPC)).toHaveLength(1);

    const { data: reply, error } = await backend.rpc("get_daily_briefing", { p_workspace_id: NORD });
    expect(error).toBeNull();
    const counts = (reply as { counts: Record<string, number> }).counts;
    expect(Object.keys(counts)).toEqual(Object.keys(COUNT_LABELS));
    expect(await tileNames(page)).toEqual(Object.entries(counts).map(([key, value]) => `${COUNT_LABELS[key]}: ${value}`));
    await expect(page.getByRole("heading", { level: 1 }).textContent()).resolves.toMatch(/^Guten (Morgen|Tag|Abend), Anna$/);
    await page.getByText(/ · Vertrieb Nord$/).first().waitFor();

    // The follow-up line states the exact number, the same as the tile.
    const followUps = counts.followups_due ?? 0;
    await page.getByRole("button", { name: `${followUps} Leads warten auf Nachfassung` }).waitFor();

    // The priorities, as many as the reply holds.
    const priorities = section(page, "Prioritäten");
    const priorityCount = (reply as { priorities: unknown[] }).priorities.length;
    await expect(priorities.getByTestId("section-count").textContent()).resolves.toBe(String(priorityCount));

    // Today's appointments, by start, as the calendar holds them.
    const day = await todayInPage(page);
    const { data: events } = await backend
      .from("calendar_events")
      .select("title")
      .eq("workspace_id", NORD)
      .is("deleted_at", null)
      .neq("status", "CANCELLED")
      .lt("start_at", day.end)
      .gt("end_at", day.start)
      .order("start_at")
      .order("id");
    const agendaEvents = section(page, "Termine heute");
    await agendaEvents.getByTestId("section-count").waitFor();
    expect(await agendaEvents.getByTestId("section-count").textContent()).toBe(String(events?.length));
    expect(events?.length).toBe(counts.events);
    // The demo seeds one appointment on its own day, so the agenda has rows on any weekday.
    await agendaEvents.getByRole("button", { name: "Tagesabschluss Vertrieb Nord" }).waitFor();
    // A row is named by all it shows, its title among it.
    expect(await rowNames(agendaEvents)).toEqual(events?.map((e) => expect.stringContaining(e.title)));

    // Her open tasks: the first five in due order, undated ones last.
    const { data: tasks } = await backend
      .from("tasks")
      .select("title")
      .eq("workspace_id", NORD)
      .eq("primary_owner_id", ANNA)
      .is("deleted_at", null)
      .in("status", ["OPEN", "IN_PROGRESS"])
      .order("due_at", { ascending: true, nullsFirst: false })
      .order("created_at", { ascending: false })
      .limit(5);
    const agendaTasks = section(page, "Meine offenen Aufgaben");
    const overdue = agendaTasks.getByRole("button", { name: OVERDUE });
    await overdue.waitFor();
    expect(await rowNames(agendaTasks)).toEqual(tasks?.map((t) => expect.stringContaining(t.title)));
    await expect(overdue.textContent()).resolves.toContain("Seit gestern fällig");
    await expect(overdue.textContent()).resolves.toContain("Dringend");
  });

  it("a tile opens its screen", async () => {
    await page.getByRole("button", { name: /^Offene Aufgaben: \d+$/ }).click();
    await page.waitForURL(/\/aufgaben$/);
    await page.getByRole("heading", { name: "Aufgaben", exact: true }).first().waitFor();
    await page.goBack();
    await page.getByRole("button", { name: /^Termine heute: \d+$/ }).click();
    await page.waitForURL(/\/kalender$/);
    await page.goBack();
    await page.getByRole("button", { name: /^Nachfassungen fällig: \d+$/ }).click();
    await page.waitForURL(/\/crm$/);
  });

  it("in Vertrieb Süd, where the briefing is switched off, shows the disabled state", async () => {
    await page.goto(`${env.pageOrigin}/home`);
    await chooseWorkspace(page, "Vertrieb Süd");
    const priorities = section(page, "Prioritäten");
    await priorities.getByText("Tagesbriefing nicht aktiviert").waitFor();
    await priorities.getByText("Für diesen Arbeitsbereich ist das Tagesbriefing noch nicht freigeschaltet.").waitFor();
    expect(await priorities.getByRole("button", { name: "Erneut versuchen" }).count()).toBe(0);
    expect(await page.getByRole("list", { name: "Tagesbriefing" }).count()).toBe(0);
    // The rest of the screen works without it.
    await section(page, "Meine offenen Aufgaben").getByRole("button", { name: IN_SUED }).waitFor();
  });

  it("a failed briefing read shows the error with a retry, not empty sections", async () => {
    const session = await openBrowser({ timezoneId: "Europe/Berlin" });
    try {
      const p = await signedInPage(session);
      let failing = true;
      await p.route(`**${BRIEFING_RPC}`, (route) =>
        failing
          ? route.fulfill({ status: 500, contentType: "application/json", body: JSON.stringify({ code: "XX000", message: "boom" }) })
          : route.continue(),
      );
      await chooseWorkspace(p, "Vertrieb Nord");
      const priorities = section(p, "Prioritäten");
      await priorities.getByText("Das Tagesbriefing konnte nicht geladen werden.").waitFor();
      expect(await priorities.getByText("Alles erledigt").count()).toBe(0);
      expect(await p.getByRole("list", { name: "Tagesbriefing" }).count()).toBe(0);
      // The other sections read on their own.
      await section(p, "Meine offenen Aufgaben").getByRole("button", { name: OVERDUE }).waitFor();
      failing = false;
      await priorities.getByRole("button", { name: "Erneut versuchen" }).click();
      await p.getByRole("list", { name: "Tagesbriefing" }).waitFor();
      expect(await priorities.getByText("Das Tagesbriefing konnte nicht geladen werden.").count()).toBe(0);
    } finally {
      await session.close();
    }
  });
});

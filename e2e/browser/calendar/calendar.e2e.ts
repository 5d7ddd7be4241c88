// The calendar end to end against the stand-in, in Europe/Berlin: the demo week's lanes and its
// overnight event, creating an event from an hour cell, rescheduling and cancelling it, meeting links
// that are not web addresses, week navigation, the narrow day list, and a member who may only read.
process.env.TZ = "Europe/Berlin";
import { createClient, type SupabaseClient } from "@supabase/supabase-js";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { addDays, dayKey, formatWeekTitle, startOfWeek } from "../../../frontend/planning/calendar/week";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { demoUser, e2eEnv, type DemoUser } from "../../support/env";
import { submitSignIn } from "../../support/signIn";

const env = e2eEnv();
const anna = demoUser(env, "twoWorkspaces");
const greta = demoUser(env, "readOnly");
const NORD = "20000000-0000-4000-8000-000000000001";
const EVENT_URL = /\/kalender\/([0-9a-f-]{36})$/;
const monday = startOfWeek(new Date());
const dmy = (d: Date) => `${d.getDate()}.${d.getMonth() + 1}.${d.getFullYear()}`;
const pad = (n: number) => String(n).padStart(2, "0");
const fieldText = (d: Date, h: number, m = 0) => `${pad(d.getDate())}.${pad(d.getMonth() + 1)}.${d.getFullYear()} ${pad(h)}:${pad(m)}`;

let browser: BrowserSession;
let page: Page;
let backend: SupabaseClient;

async function signedInPage(session: BrowserSession, user: DemoUser, width = 1280): Promise<Page> {
  const p = await session.context.newPage();
  await p.setViewportSize({ width, height: 800 });
  await p.goto(`${env.pageOrigin}/`);
  await submitSignIn(p, user);
  await p.waitForURL(/\/home$/, { timeout: 30_000 });
  return p;
}

async function chooseNord(p: Page) {
  await p.getByRole("button", { name: /, Workspace wechseln$/ }).first().click();
  await p.getByRole("dialog", { name: "Workspace wählen" }).getByText("Vertrieb Nord", { exact: true }).click();
  await p.getByRole("button", { name: "Vertrieb Nord, Workspace wechseln" }).first().waitFor();
}

async function openCalendar(p: Page = page) {
  await p.getByText("Kalender", { exact: true }).first().click();
  await p.waitForURL(/\/kalender$/);
  await p.getByText(new RegExp(`^${formatWeekTitle(monday)} · \\d+ Termine?$`)).waitFor();
}

const column = (p: Page, day: Date) => p.locator(`[data-day="${dayKey(day)}"]`);

async function eventRow(id: string) {
  const { data, error } = await backend.from("calendar_events").select("*").eq("id", id).single();
  if (error) throw error;
  return data as { title: string; start_at: string; end_at: string; status: string; meeting_url: string | null };
}

beforeAll(async () => {
  backend = createClient(env.backendUrl, env.backendClientKey, { auth: { persistSession: false, autoRefreshToken: false } });
  const signIn = await backend.auth.signInWithPassword(anna);
  if (signIn.error) throw signIn.error;
  browser = await openBrowser({ timezoneId: "Europe/Berlin" });
  page = await signedInPage(browser, anna);
  await chooseNord(page);
});

afterAll(async () => {
  await browser?.close();
});

describe("calendar week", () => {
  it("shows the demo week: three lanes, the overnight event on both days, and as many events as the subtitle counts", async () => {
    await openCalendar();
    const tuesday = column(page, addDays(monday, 1));
    // Blocks by their tooltip, the whole title and times (their names say what they show).
    const lanes = ["Workshop Sponsoring-Pakete, 09:00 bis 11:00", "Telefonat Kieler Eisbären, 09:30 bis 10:30", "Angebotsbesprechung Hansa, 10:00 bis 12:00"];
    const boxes = await Promise.all(lanes.map(async (name) => (await tuesday.getByTitle(name, { exact: true }).boundingBox())!));
    const dayBox = (await tuesday.boundingBox())!;
    expect(boxes.map((b) => Math.round(((b.x - dayBox.x) / dayBox.width) * 3))).toEqual([0, 1, 2]);
    for (const b of boxes) expect(Math.abs(b.width - dayBox.width / 3)).toBeLessThan(6);

    const overnight = "Nachtaufbau Messestand, 22:00 bis 02:00";
    await column(page, addDays(monday, 3)).getByTitle(overnight, { exact: true }).waitFor();
    await column(page, addDays(monday, 4)).getByTitle(overnight, { exact: true }).waitFor();
    await column(page, monday).getByTitle("Nachtzug nach München, 21:00 bis 07:30", { exact: true }).waitFor();
    expect(await page.getByRole("button", { name: "Urlaub Ben, ganztägig" }).count()).toBe(3);
    expect(await page.getByText("Mittagessen Kieler Eisbären").count()).toBe(0);

    // Every event read for the week is drawn on at least one day (told apart by their tooltips).
    const subtitle = await page.getByText(new RegExp(`^${formatWeekTitle(monday)} · `)).textContent();
    const counted = Number(/· (\d+) Termine?$/.exec(subtitle!)![1]);
    const drawn = await page.locator("[data-day] button.rivo-event, button[aria-label$=', ganztägig']").evaluateAll((els) =>
      new Set(els.map((el) => el.getAttribute("title"))).size,
    );
    expect(drawn).toBe(counted);
  });

  it("creates an event from an hour cell, refusing a javascript: link, then reschedules and cancels it", async () => {
    await openCalendar();
    const saturday = addDays(monday, 5);
    await page.getByRole("button", { name: `Termin am ${dmy(saturday)} um 15 Uhr anlegen` }).click();
    const sheet = page.getByRole("dialog", { name: "Termin anlegen" });
    expect(await sheet.getByLabel("Beginn").inputValue()).toBe(fieldText(saturday, 15));
    expect(await sheet.getByLabel("Ende").inputValue()).toBe(fieldText(saturday, 16));
    await sheet.getByLabel("Titel").fill("E2E Stadionführung");
    const link = sheet.getByLabel("Meeting-Link (optional)");
    await link.fill("javascript:alert(document.cookie)");
    await sheet.getByText("Bitte einen vollständigen Link mit https:// oder http:// eingeben.").waitFor();
    expect(await sheet.getByRole("button", { name: "Termin anlegen" }).isDisabled()).toBe(true);
    await link.fill("https://meet.example.org/stadion");
    await sheet.getByRole("button", { name: "Termin anlegen" }).click();

    await page.waitForURL(EVENT_URL, { timeout: 20_000 });
    const id = EVENT_URL.exec(page.url())![1]!;
    await page.getByRole("heading", { name: "E2E Stadionführung" }).waitFor();
    let row = await eventRow(id);
    expect([row.title, new Date(row.start_at).getTime(), new Date(row.end_at).getHours(), row.meeting_url]).toEqual([
      "E2E Stadionführung",
      new Date(saturday.getFullYear(), saturday.getMonth(), saturday.getDate(), 15).getTime(),
      16,
      "https://meet.example.org/stadion",
    ]);
    await page.getByRole("button", { name: "Meeting beitreten" }).waitFor();

    // Moving only the start keeps the hour; an end before the start is refused.
    await page.getByRole("button", { name: /^Beginn/ }).click();
    const times = page.getByRole("dialog", { name: "Zeiten ändern" });
    await times.getByLabel("Ende").fill(fieldText(saturday, 14));
    await times.getByText("Das Ende darf nicht vor dem Beginn liegen.").waitFor();
    expect(await times.getByRole("button", { name: "Speichern" }).isDisabled()).toBe(true);
    await times.getByRole("button", { name: "Abbrechen" }).click();
    await page.getByRole("button", { name: /^Beginn/ }).click();
    await times.getByLabel("Beginn").fill(fieldText(saturday, 17, 30));
    expect(await times.getByLabel("Ende").inputValue()).toBe(fieldText(saturday, 18, 30));
    await times.getByRole("button", { name: "Speichern" }).click();
    await times.waitFor({ state: "detached" });
    await expect.poll(async () => new Date((await eventRow(id)).start_at).getHours()).toBe(17);
    await page.getByText(/· 17:30 – 18:30$/).waitFor();

    await page.getByRole("button", { name: "Termin absagen" }).click();
    const dialog = page.getByRole("dialog", { name: "Termin absagen?" });
    await dialog.getByRole("button", { name: "Absagen" }).click();
    await page.waitForURL(/\/kalender$/);
    await expect.poll(async () => (await eventRow(id)).status).toBe("CANCELLED");
    await page.getByTitle("Wochenplanung Vertrieb Nord, 09:00 bis 10:00", { exact: true }).waitFor();
    // The week shows its cached copy first and drops the cancelled event once it has been read again.
    await expect.poll(() => page.getByRole("button", { name: /^E2E Stadionführung/ }).count()).toBe(0);
  });

  it("never offers a stored link that is no web address to open", async () => {
    const saturday = addDays(monday, 5);
    const { data: id, error } = await backend.rpc("create_calendar_event", {
      p_workspace_id: NORD,
      p_title: "E2E Fremder Link",
      p_start_at: new Date(saturday.getFullYear(), saturday.getMonth(), saturday.getDate(), 8).toISOString(),
      p_end_at: new Date(saturday.getFullYear(), saturday.getMonth(), saturday.getDate(), 9).toISOString(),
      p_meeting_url: "javascript:alert(1)",
    });
    if (error) throw error;
    await page.goto(`${env.pageOrigin}/kalender/${id as string}`);
    await page.getByRole("heading", { name: "E2E Fremder Link" }).waitFor();
    await page.getByText("Meeting: javascript:alert(1)").waitFor();
    expect(await page.getByRole("button", { name: "Meeting beitreten" }).count()).toBe(0);
    expect(await page.getByRole("link").filter({ hasText: "javascript" }).count()).toBe(0);
  });

  it("moves between weeks and comes back with Heute", async () => {
    await openCalendar();
    const today = page.getByRole("button", { name: "Heute", exact: true });
    expect(await today.isDisabled()).toBe(true);
    await page.getByRole("button", { name: "Nächste Woche" }).click();
    await page.getByText(new RegExp(`^${formatWeekTitle(addDays(monday, 7))} · \\d+ Termine?$`)).waitFor();
    await page.getByTitle("Präsentation Kieler Eisbären, 13:00 bis 14:30", { exact: true }).waitFor();
    expect(await today.isDisabled()).toBe(false);
    await page.getByRole("button", { name: "Vorherige Woche" }).click();
    await page.getByRole("button", { name: "Vorherige Woche" }).click();
    await page.getByText(new RegExp(`^${formatWeekTitle(addDays(monday, -7))} · \\d+ Termine?$`)).waitFor();
    await page.getByTitle("Quartalsrückblick, 10:00 bis 11:00", { exact: true }).waitFor();
    await today.click();
    await page.getByText(new RegExp(`^${formatWeekTitle(monday)} · \\d+ Termine?$`)).waitFor();
    expect(await today.isDisabled()).toBe(true);
  });

  it("lists the week by day on a narrow window, the overnight event under both days", async () => {
    await page.setViewportSize({ width: 390, height: 800 });
    try {
      await page.goto(`${env.pageOrigin}/kalender`);
      const thursday = page.getByRole("region", { name: /^Donnerstag, / });
      const friday = page.getByRole("region", { name: /^Freitag, / });
      await thursday.getByRole("button", { name: "Nachtaufbau Messestand" }).waitFor();
      await friday.getByRole("button", { name: "Nachtaufbau Messestand" }).waitFor();
      await page.getByText(/^Heute · /).waitFor();
      expect(await page.getByRole("button", { name: "Neuer Termin" }).count()).toBe(0);
      // Narrow windows create through the create menu, starting at the next full or half hour.
      await page.getByRole("button", { name: "Neu anlegen" }).click();
      await page.getByRole("dialog", { name: "Neu anlegen" }).getByText("Termin", { exact: true }).click();
      const sheet = page.getByRole("dialog", { name: "Termin anlegen" });
      expect(await sheet.getByLabel("Beginn").inputValue()).toMatch(/^\d\d\.\d\d\.\d{4} \d\d:(00|30)$/);
      await sheet.getByRole("button", { name: "Abbrechen" }).click();
      await page.getByRole("dialog", { name: "Neu anlegen" }).getByText("Termin", { exact: true }).waitFor();
      await page.keyboard.press("Escape");
      await page.getByRole("dialog", { name: "Neu anlegen" }).waitFor({ state: "detached" });
      await page.getByRole("button", { name: "Nächste Woche" }).click();
      await page.getByRole("region", { name: /^Dienstag, / }).getByRole("button", { name: "Präsentation Kieler Eisbären" }).waitFor();
    } finally {
      await page.setViewportSize({ width: 1280, height: 800 });
    }
  });
});

describe("calendar for a member who may read but not write", () => {
  let viewerBrowser: BrowserSession;
  let viewer: Page;

  beforeAll(async () => {
    viewerBrowser = await openBrowser({ timezoneId: "Europe/Berlin" });
    viewer = await signedInPage(viewerBrowser, greta);
    await viewer.getByRole("button", { name: "Vertrieb Nord, Workspace wechseln" }).first().waitFor();
  });

  afterAll(async () => {
    await viewerBrowser?.close();
  });

  it("sees the week and an event, and nothing to create, move or cancel", async () => {
    await openCalendar(viewer);
    await viewer.getByTitle("Workshop Sponsoring-Pakete, 09:00 bis 11:00", { exact: true }).waitFor();
    expect(await viewer.getByRole("button", { name: "Neuer Termin" }).count()).toBe(0);
    expect(await viewer.getByRole("button", { name: "Neu anlegen" }).count()).toBe(0);
    expect(await viewer.getByRole("button", { name: /^Termin am / }).count()).toBe(0);
    await viewer.getByTitle("Workshop Sponsoring-Pakete, 09:00 bis 11:00", { exact: true }).click();
    await viewer.waitForURL(EVENT_URL);
    await viewer.getByRole("heading", { name: "Workshop Sponsoring-Pakete" }).waitFor();
    await viewer.getByText("Bestätigt").waitFor();
    expect(await viewer.getByRole("button", { name: /^Beginn/ }).count()).toBe(0);
    expect(await viewer.getByRole("button", { name: "Termin absagen" }).count()).toBe(0);
  });
});

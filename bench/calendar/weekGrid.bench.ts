// Week view cost against the week's size, in two workspaces of its own: one whose weeks hold 500
// events and one whose weeks hold 20. Each round, for both sizes, ours:
// - next, first read: "Nächste Woche" from an empty week into the full one, nothing cached;
// - next, from the cache: the same again after going back (layout and paint alone);
// - mount: the calendar opened from the home screen, its week in the cache;
// and, with the same events in hand, in a blank page of the same Chromium (bench/calendar/peers.ts):
// FullCalendar's own `next()` from the empty week before, a whole FullCalendar mounted, and bare
// positioned blocks with their titles (the floor). Ours and the peers take turns, round by round.
// Ours from the cache is what compares with the peers: they too have the events in hand. Every
// figure is the ratio of one round's pair; reports medians with their ranges and FIGURE lines.
process.env.TZ = "Europe/Berlin";
import { resolve } from "node:path";
import { createClient } from "@supabase/supabase-js";
import { build } from "esbuild";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, it } from "vitest";
import { addDays, startOfWeek } from "../../frontend/planning/calendar/week";
import { openBrowser, type BrowserSession } from "../../e2e/support/browser";
import { e2eEnv } from "../../e2e/support/env";
import { submitSignIn } from "../../e2e/support/signIn";
import { createLeadWorkspaces } from "../crm_leads/benchWorkspaces";
import { benchRounds, figure, printLoad, ratios, shown } from "../lib/figures.mjs";
import { timeClick } from "../lib/timeClick";

const env = e2eEnv();
const ROUNDS = benchRounds(7);
const SIZES = { large: 500, small: 20 } as const;
type Size = keyof typeof SIZES;
// Weeks from the current one: the mounted week, and the week "Nächste Woche" enters from the empty
// week before it.
const MOUNTED = 0;
const ENTERED = 2;

let browser: BrowserSession;
let page: Page;
let peerPage: Page;
let workspaces: Record<Size, string>;

interface BenchEvent {
  title: string;
  start: string;
  end: string;
}

const mondayOf = (offset: number) => addDays(startOfWeek(new Date()), 7 * offset);
const dayText = (day: Date) =>
  `${day.getFullYear()}-${String(day.getMonth() + 1).padStart(2, "0")}-${String(day.getDate()).padStart(2, "0")}`;

/** `count` events spread over the week's days between 07:00 and 20:00, every 25th one five hours long. */
function weekEvents(offset: number, count: number): BenchEvent[] {
  const monday = mondayOf(offset);
  return Array.from({ length: count }, (_, n) => {
    const day = addDays(monday, n % 7);
    const start = new Date(day.getFullYear(), day.getMonth(), day.getDate(), 7 + ((n * 5) % 13), (n * 15) % 60);
    const minutes = n % 25 === 0 ? 300 : 15 + ((n * 7) % 8) * 15;
    return { title: `Bench ${n}`, start: start.toISOString(), end: new Date(start.getTime() + minutes * 60_000).toISOString() };
  });
}

/** FullCalendar and the floor in one script, from bench/ where the peer library is installed. */
async function peersScript(): Promise<string> {
  const result = await build({
    absWorkingDir: resolve(__dirname, ".."),
    entryPoints: ["calendar/peers.ts"],
    bundle: true,
    format: "iife",
    minify: true,
    write: false,
    define: { "process.env.NODE_ENV": '"production"' },
  });
  return result.outputFiles[0]!.text;
}

type Peer = "next" | "mount" | "floor";
function timePeer(peer: Peer, events: BenchEvent[], monday: Date): Promise<number> {
  return peerPage.evaluate(
    ([which, list, first]) =>
      (window as unknown as { benchPeers: Record<Peer, (e: BenchEvent[], m: string) => Promise<number>> }).benchPeers[which](list, first),
    [peer, events, dayText(monday)] as const,
  );
}

/** In the page: whether the header shows the week's count of `count`. */
const countInHeader = (count: number) =>
  Array.from(document.querySelectorAll("header span")).some((s) => s.textContent?.endsWith(` · ${count} Termine`));
const timeUntilCount = (name: string, count: number) => timeClick(page, name, countInHeader, count);

const countShown = (count: number) => page.locator("header span", { hasText: ` · ${count} Termine` }).first().waitFor();

async function selectWorkspace(name: string) {
  await page.getByRole("button", { name: /, Workspace wechseln$/ }).first().click();
  await page.getByRole("dialog", { name: "Workspace wählen" }).getByText(name, { exact: true }).click();
  await page.getByRole("button", { name: `${name}, Workspace wechseln` }).first().waitFor();
}

interface Ours {
  first: number;
  cached: number;
  mount: number;
}

/** Ours for one size: the week entered with nothing cached and from the cache, then the calendar mounted. */
async function timeOurs(size: Size): Promise<Ours> {
  const count = SIZES[size];
  // A page behind another draws no frames until it is in front again.
  await page.bringToFront();
  await selectWorkspace(workspaces[size]);
  await page.evaluate(() => localStorage.removeItem("rivo-query-cache"));
  await page.reload();
  await page.getByText("Kalender", { exact: true }).first().click();
  await countShown(count);
  for (let week = MOUNTED + 1; week < ENTERED; week += 1) {
    await page.getByRole("button", { name: "Nächste Woche" }).click();
    await countShown(0);
  }
  await page.waitForLoadState("networkidle");
  const first = await timeUntilCount("Nächste Woche", count);
  await page.getByRole("button", { name: "Vorherige Woche" }).click();
  await countShown(0);
  await page.waitForLoadState("networkidle");
  const cached = await timeUntilCount("Nächste Woche", count);
  await page.getByText("Start", { exact: true }).first().click();
  await page.waitForURL(/\/home$/);
  await page.waitForLoadState("networkidle");
  const mount = await timeUntilCount("Kalender", count);
  return { first, cached, mount };
}

async function timePeers(size: Size) {
  const count = SIZES[size];
  await peerPage.bringToFront();
  return {
    next: await timePeer("next", weekEvents(ENTERED, count), mondayOf(ENTERED)),
    mount: await timePeer("mount", weekEvents(MOUNTED, count), mondayOf(MOUNTED)),
    floor: await timePeer("floor", weekEvents(ENTERED, count), mondayOf(ENTERED)),
  };
}

beforeAll(async () => {
  const made = createLeadWorkspaces(env.backendDir, `calendar-${Date.now().toString(36)}`, [
    { name: "Kalender 500", leads: 0 },
    { name: "Kalender 20", leads: 0 },
  ]);
  const [large, small] = made.workspaces;
  workspaces = { large: large!.name, small: small!.name };
  const backend = createClient(env.backendUrl, env.backendClientKey, { auth: { persistSession: false, autoRefreshToken: false } });
  const signIn = await backend.auth.signInWithPassword({ email: made.email, password: env.demoPassword });
  if (signIn.error) throw signIn.error;
  for (const [size, workspace] of [["large", large!], ["small", small!]] as const) {
    const events = [...weekEvents(MOUNTED, SIZES[size]), ...weekEvents(ENTERED, SIZES[size])];
    for (let i = 0; i < events.length; i += 32) {
      const answers = await Promise.all(
        events.slice(i, i + 32).map((event) =>
          backend.rpc("create_calendar_event", { p_workspace_id: workspace.id, p_title: event.title, p_start_at: event.start, p_end_at: event.end }),
        ),
      );
      const failed = answers.find((answer) => answer.error);
      if (failed) throw failed.error;
    }
  }
  browser = await openBrowser({ timezoneId: "Europe/Berlin" });
  page = await browser.context.newPage();
  // A loaded machine answers late; a bench reports times, it never fails on them.
  page.setDefaultTimeout(120_000);
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(`${env.pageOrigin}/`);
  await submitSignIn(page, { email: made.email, password: env.demoPassword });
  await page.waitForURL(/\/home$/, { timeout: 120_000 });
  peerPage = await browser.context.newPage();
  await peerPage.setViewportSize({ width: 1280, height: 800 });
  await peerPage.addScriptTag({ content: await peersScript() });
});

afterAll(async () => {
  await browser?.close();
});

it("week grid: 500 and 20 events against FullCalendar and the floor", async () => {
  const ours = { large: [] as Ours[], small: [] as Ours[] };
  const peers = { large: [] as Awaited<ReturnType<typeof timePeers>>[], small: [] as Awaited<ReturnType<typeof timePeers>>[] };
  // One untimed round of each first: scripts compiled, caches warm.
  for (let round = -1; round < ROUNDS; round += 1) {
    for (const size of ["large", "small"] as const) {
      const oursFirst = round % 2 === 0;
      const a = oursFirst ? await timeOurs(size) : await timePeers(size);
      const b = oursFirst ? await timePeers(size) : await timeOurs(size);
      if (round < 0) continue;
      ours[size].push((oursFirst ? a : b) as Ours);
      peers[size].push((oursFirst ? b : a) as Awaited<ReturnType<typeof timePeers>>);
    }
  }
  const of = <T, K extends keyof T>(rows: T[], key: K) => rows.map((row) => row[key] as number);
  for (const size of ["small", "large"] as const) {
    const count = SIZES[size];
    const o = ours[size];
    const p = peers[size];
    console.log(
      `${count} events (median, min–max of ${ROUNDS} rounds, ms): ours next first read ${shown(of(o, "first"), 1)}, from the cache ${shown(of(o, "cached"), 1)}, ` +
        `mount ${shown(of(o, "mount"), 1)}; FullCalendar next() ${shown(of(p, "next"), 1)}, mount ${shown(of(p, "mount"), 1)}; bare blocks ${shown(of(p, "floor"), 1)}`,
    );
    const next = ratios(of(o, "cached"), of(p, "next"));
    const mount = ratios(of(o, "mount"), of(p, "mount"));
    const floor = ratios(of(o, "cached"), of(p, "floor"));
    console.log(`ratio ${count} events ours/FullCalendar: next ${shown(next)}, mount ${shown(mount)}; ours/floor ${shown(floor)}`);
    figure(`calendar_next_${count}_ours/FullCalendar`, next, size === "large" ? 0.35 : 0.5);
    figure(`calendar_mount_${count}_ours/FullCalendar`, mount);
    if (size === "large") figure(`calendar_next_${count}_ours/floor`, floor, 1.3);
  }
  const growth = (rows: Record<Size, number[]>) => ratios(rows.large, rows.small);
  const oursCached = growth({ large: of(ours.large, "cached"), small: of(ours.small, "cached") });
  const oursFirst = growth({ large: of(ours.large, "first"), small: of(ours.small, "first") });
  const fullCalendar = growth({ large: of(peers.large, "next"), small: of(peers.small, "next") });
  console.log(
    `ratio next 500/20 events: ours from the cache ${shown(oursCached)}, ours first read ${shown(oursFirst)}, FullCalendar next() ${shown(fullCalendar)}`,
  );
  figure("calendar_next_500/20_ours", oursCached);
  figure("calendar_next_first_read_500/20_ours", oursFirst);
  printLoad();
});

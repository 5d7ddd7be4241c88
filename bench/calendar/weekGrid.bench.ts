// Week view cost against the week's size: a week with 500 events and one with 20, each entered with
// "Nächste Woche" until its grid is painted, once as the first read of that week and once from the
// cache (layout and paint alone). The same events, in hand, are then painted in the same Chromium by
// FullCalendar's week view and as bare positioned blocks (the floor; bench/calendar/peers.ts).
// Reports medians, the ratios ours/peer and ours/floor (ours from the cache), and FIGURE lines.
process.env.TZ = "Europe/Berlin";
import { resolve } from "node:path";
import { createClient, type SupabaseClient } from "@supabase/supabase-js";
import { build } from "esbuild";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, it } from "vitest";
import { addDays, startOfWeek } from "../../frontend/planning/calendar/week";
import { openBrowser, type BrowserSession } from "../../e2e/support/browser";
import { demoUser, e2eEnv } from "../../e2e/support/env";
import { submitSignIn } from "../../e2e/support/signIn";
import { figure, printLoad } from "../lib/figures.mjs";

const env = e2eEnv();
const anna = demoUser(env, "twoWorkspaces");
const NORD = "20000000-0000-4000-8000-000000000001";
// Weeks after the current one: the demo data leaves them empty.
const WEEKS = { large: { offset: 2, events: 500 }, small: { offset: 3, events: 20 } } as const;
const ROUNDS = Number(process.env.RIVO_BENCH_ROUNDS ?? 7);

let browser: BrowserSession;
let page: Page;
let backend: SupabaseClient;

interface BenchEvent {
  title: string;
  start: string;
  end: string;
}

const mondayOf = (offset: number) => addDays(startOfWeek(new Date()), 7 * offset);

/** `count` events spread over the week's days between 07:00 and 20:00, every 25th one overnight. */
function weekEvents(offset: number, count: number): BenchEvent[] {
  const monday = mondayOf(offset);
  return Array.from({ length: count }, (_, n) => {
    const day = addDays(monday, n % 7);
    const start = new Date(day.getFullYear(), day.getMonth(), day.getDate(), 7 + ((n * 5) % 13), (n * 15) % 60);
    const minutes = n % 25 === 0 ? 300 : 15 + ((n * 7) % 8) * 15;
    return { title: `Bench ${n}`, start: start.toISOString(), end: new Date(start.getTime() + minutes * 60_000).toISOString() };
  });
}

async function fillWeek(events: BenchEvent[]) {
  const batch = 32;
  for (let i = 0; i < events.length; i += batch) {
    await Promise.all(
      events.slice(i, i + batch).map((event) =>
        backend
          .rpc("create_calendar_event", { p_workspace_id: NORD, p_title: event.title, p_start_at: event.start, p_end_at: event.end })
          .then(({ error }) => {
            if (error) throw error;
          }),
      ),
    );
  }
}

/** FullCalendar and the floor in one script, from bench/ where the peer library is installed. */
async function peersScript(): Promise<string> {
  const benchDir = resolve(__dirname, "..");
  const result = await build({
    absWorkingDir: benchDir,
    entryPoints: ["calendar/peers.ts"],
    bundle: true,
    format: "iife",
    minify: true,
    write: false,
    define: { "process.env.NODE_ENV": '"production"' },
  });
  return result.outputFiles[0]!.text;
}

type Peer = "fullCalendar" | "floor";
function timePeer(peerPage: Page, peer: Peer, events: BenchEvent[], monday: Date): Promise<number> {
  const day = `${monday.getFullYear()}-${String(monday.getMonth() + 1).padStart(2, "0")}-${String(monday.getDate()).padStart(2, "0")}`;
  return peerPage.evaluate(
    ([which, list, first]) =>
      (window as unknown as { benchPeers: Record<Peer, (e: BenchEvent[], m: string) => Promise<number>> }).benchPeers[which](list, first),
    [peer, events, day] as const,
  );
}

/** Presses "Nächste Woche" and resolves, in the page, once the week's count shows and has been painted. */
function timeNextWeek(count: number): Promise<number> {
  return page.evaluate(async (wanted) => {
    const text = ` · ${wanted} Termine`;
    const button = document.querySelector<HTMLButtonElement>('button[aria-label="Nächste Woche"]')!;
    const shown = () => Array.from(document.querySelectorAll("header span")).some((s) => s.textContent?.endsWith(text));
    const start = performance.now();
    button.click();
    await new Promise<void>((resolve) => {
      if (shown()) return resolve();
      const observer = new MutationObserver(() => {
        if (shown()) {
          observer.disconnect();
          resolve();
        }
      });
      observer.observe(document.body, { subtree: true, childList: true, characterData: true });
    });
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    return performance.now() - start;
  }, count);
}

async function weekBefore(offset: number) {
  await page.evaluate(() => localStorage.removeItem("rivo-query-cache"));
  await page.reload();
  await page.getByText("Kalender", { exact: true }).first().click();
  await page.getByRole("button", { name: "Nächste Woche" }).waitFor();
  await page.waitForLoadState("networkidle");
  for (let i = 0; i < offset - 1; i += 1) {
    await page.getByRole("button", { name: "Nächste Woche" }).click();
    await page.waitForLoadState("networkidle");
  }
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;

beforeAll(async () => {
  backend = createClient(env.backendUrl, env.backendClientKey, { auth: { persistSession: false, autoRefreshToken: false } });
  const signIn = await backend.auth.signInWithPassword(anna);
  if (signIn.error) throw signIn.error;
  await fillWeek(weekEvents(WEEKS.large.offset, WEEKS.large.events));
  await fillWeek(weekEvents(WEEKS.small.offset, WEEKS.small.events));
  browser = await openBrowser({ timezoneId: "Europe/Berlin" });
  page = await browser.context.newPage();
  // A loaded machine answers late; a bench reports times, it never fails on them.
  page.setDefaultTimeout(120_000);
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(`${env.pageOrigin}/`);
  await submitSignIn(page, anna);
  await page.waitForURL(/\/home$/, { timeout: 120_000 });
  await page.getByRole("button", { name: /^Workspace wechseln/ }).first().click();
  await page.getByRole("dialog", { name: "Workspace wählen" }).getByText("Vertrieb Nord", { exact: true }).click();
});

afterAll(async () => {
  await browser?.close();
});

it("week grid: 500 vs 20 events, first read and from the cache", async () => {
  const results = { large: { first: [] as number[], cached: [] as number[] }, small: { first: [] as number[], cached: [] as number[] } };
  for (let round = 0; round < ROUNDS; round += 1) {
    for (const size of ["large", "small"] as const) {
      const { offset, events } = WEEKS[size];
      await weekBefore(offset);
      results[size].first.push(await timeNextWeek(events));
      await page.getByRole("button", { name: "Vorherige Woche" }).click();
      await page.waitForLoadState("networkidle");
      results[size].cached.push(await timeNextWeek(events));
    }
  }
  const report = (what: "first" | "cached", title: string) => {
    const large = median(results.large[what]);
    const small = median(results.small[what]);
    console.log(`${title}: 500 events ${large.toFixed(1)} ms, 20 events ${small.toFixed(1)} ms, ratio ${(large / Math.max(small, 0.1)).toFixed(2)}`);
  };
  report("first", "week entered, read and painted");
  report("cached", "week entered from the cache, laid out and painted");

  const peerPage = await browser.context.newPage();
  await peerPage.setViewportSize({ width: 1280, height: 800 });
  await peerPage.addScriptTag({ content: await peersScript() });
  for (const size of ["small", "large"] as const) {
    const { offset, events: count } = WEEKS[size];
    const events = weekEvents(offset, count);
    const peer = { fullCalendar: [] as number[], floor: [] as number[] };
    // One untimed round of each, so neither is timed while its script is still being compiled.
    for (let round = 0; round <= ROUNDS; round += 1) {
      for (const which of ["fullCalendar", "floor"] as const) {
        const ms = await timePeer(peerPage, which, events, mondayOf(offset));
        if (round > 0) peer[which].push(ms);
      }
    }
    const ours = median(results[size].cached);
    const fullCalendar = median(peer.fullCalendar);
    const floor = median(peer.floor);
    console.log(
      `${count} events in hand → painted: ours ${ours.toFixed(1)} ms, FullCalendar week view ${fullCalendar.toFixed(1)} ms, bare blocks ${floor.toFixed(1)} ms`,
    );
    console.log(`ratio ${count} events ours/FullCalendar ${(ours / fullCalendar).toFixed(2)} (goal ≤ 0.50), ours/floor ${(ours / floor).toFixed(2)}`);
    figure(`calendar_${count}_ours/FullCalendar`, ours / fullCalendar, 0.5);
    if (size === "large") figure(`calendar_${count}_ours/floor`, ours / floor, 1.5);
    else figure(`calendar_${count}_ours/floor`, ours / floor);
  }
  await peerPage.close();
  printLoad();
});

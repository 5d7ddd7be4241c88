// Week view cost against the week's size: a week with 500 events and one with 20, each entered with
// "Nächste Woche" until its grid is painted, once as the first read of that week and once from the
// cache (layout and paint alone). Reports medians and the ratios.
process.env.TZ = "Europe/Berlin";
import { createClient, type SupabaseClient } from "@supabase/supabase-js";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, it } from "vitest";
import { addDays, startOfWeek } from "../../planning/calendar/week";
import { openBrowser, type BrowserSession } from "../support/browser";
import { demoUser, e2eEnv } from "../support/env";
import { submitSignIn } from "../support/signIn";

const env = e2eEnv();
const anna = demoUser(env, "twoWorkspaces");
const NORD = "20000000-0000-4000-8000-000000000001";
// Weeks after the current one: the demo data leaves them empty.
const WEEKS = { large: { offset: 2, events: 500 }, small: { offset: 3, events: 20 } } as const;
const ROUNDS = Number(process.env.RIVO_BENCH_ROUNDS ?? 7);

let browser: BrowserSession;
let page: Page;
let backend: SupabaseClient;

/** `count` events spread over the week's days between 07:00 and 20:00, every 25th one overnight. */
async function fillWeek(offset: number, count: number) {
  const monday = addDays(startOfWeek(new Date()), 7 * offset);
  const batch = 32;
  for (let i = 0; i < count; i += batch) {
    await Promise.all(
      Array.from({ length: Math.min(batch, count - i) }, (_, j) => {
        const n = i + j;
        const day = addDays(monday, n % 7);
        const start = new Date(day.getFullYear(), day.getMonth(), day.getDate(), 7 + ((n * 5) % 13), (n * 15) % 60);
        const minutes = n % 25 === 0 ? 300 : 15 + ((n * 7) % 8) * 15;
        return backend
          .rpc("create_calendar_event", {
            p_workspace_id: NORD,
            p_title: `Bench ${n}`,
            p_start_at: start.toISOString(),
            p_end_at: new Date(start.getTime() + minutes * 60_000).toISOString(),
          })
          .then(({ error }) => {
            if (error) throw error;
          });
      }),
    );
  }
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
  await fillWeek(WEEKS.large.offset, WEEKS.large.events);
  await fillWeek(WEEKS.small.offset, WEEKS.small.events);
  browser = await openBrowser({ timezoneId: "Europe/Berlin" });
  page = await browser.context.newPage();
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(`${env.pageOrigin}/`);
  await submitSignIn(page, anna);
  await page.waitForURL(/\/home$/, { timeout: 30_000 });
  await page.getByRole("button", { name: /^Workspace wechseln/ }).first().click();
  await page.getByRole("dialog", { name: "Workspace wählen" }).getByText("Vertrieb Nord", { exact: true }).click();
});

afterAll(async () => {
  await browser?.close();
});


type Node = { id: number; callFrame: { functionName: string; url: string; lineNumber: number }; hitCount?: number; children?: number[] };
async function profiled<T>(fn: () => Promise<T>): Promise<{ value: T; top: string[]; metrics: Record<string, number> }> {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable");
  const before = Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.setSamplingInterval", { interval: 100 });
  await cdp.send("Profiler.start");
  const value = await fn();
  const { profile } = await cdp.send("Profiler.stop");
  const after = Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));
  const metrics: Record<string, number> = {};
  for (const k of ["ScriptDuration", "LayoutDuration", "RecalcStyleDuration", "TaskDuration", "Nodes", "LayoutCount", "RecalcStyleCount"]) metrics[k] = (after[k] ?? 0) - (before[k] ?? 0);
  const nodes = profile.nodes as Node[];
  const total = profile.samples!.length;
  const byName = new Map<string, number>();
  for (const n of nodes) {
    const key = `${n.callFrame.functionName || "(anon)"} ${n.callFrame.url.split("/").pop()?.split("?")[0]}:${n.callFrame.lineNumber}`;
    byName.set(key, (byName.get(key) ?? 0) + (n.hitCount ?? 0));
  }
  const top = [...byName.entries()].sort((a, b) => b[1] - a[1]).slice(0, 30).map(([k, v]) => `${((v / total) * 100).toFixed(1)}% ${k}`);
  await cdp.detach();
  return { value, top, metrics };
}

it("profile", async () => {
  for (const size of ["large", "small"] as const) {
    const { offset, events } = WEEKS[size];
    for (let r = 0; r < 3; r += 1) {
      await weekBefore(offset);
      await timeNextWeek(events);
      await page.getByRole("button", { name: "Vorherige Woche" }).click();
      await page.waitForLoadState("networkidle");
      const c = await profiled(() => timeNextWeek(events));
      console.log(`${size} cached ${c.value.toFixed(1)} ms`, JSON.stringify(c.metrics));
      if (r === 2) console.log(c.top.join("\n"));
      await weekBefore(offset);
      const f = await profiled(() => timeNextWeek(events));
      console.log(`${size} first ${f.value.toFixed(1)} ms`, JSON.stringify(f.metrics));
      if (r === 2) console.log(f.top.join("\n"));
    }
  }
});

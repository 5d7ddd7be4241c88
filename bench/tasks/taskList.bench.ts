// Task list cost against data size: navigation to the first page, and a status change until the
// list shows it, in a workspace with 10,000 tasks and in one with 25, taking turns round by round.
// Reports the ratios of each round's pair: median, minimum and maximum.
import { createClient, type SupabaseClient } from "@supabase/supabase-js";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, it } from "vitest";
import { openBrowser, type BrowserSession } from "../../e2e/support/browser";
import { benchRounds, figure, printLoad, ratios, shown } from "../lib/figures.mjs";
import { demoUser, e2eEnv } from "../../e2e/support/env";
import { submitSignIn } from "../../e2e/support/signIn";

const env = e2eEnv();
const anna = demoUser(env, "twoWorkspaces");
const WORKSPACES = { large: { id: "20000000-0000-4000-8000-000000000001", name: "Vertrieb Nord", tasks: 10_000 },
  small: { id: "20000000-0000-4000-8000-000000000002", name: "Vertrieb Süd", tasks: 25 } };
const ROUNDS = benchRounds(7);

let browser: BrowserSession;
let page: Page;
let backend: SupabaseClient;

async function fill(workspaceId: string, wanted: number) {
  const { count } = await backend.from("tasks").select("id", { count: "exact", head: true }).eq("workspace_id", workspaceId).is("deleted_at", null);
  const missing = wanted - (count ?? 0);
  const batch = 32;
  for (let i = 0; i < missing; i += batch) {
    await Promise.all(
      Array.from({ length: Math.min(batch, missing - i) }, (_, j) =>
        backend.rpc("create_task", {
          p_workspace_id: workspaceId,
          p_title: `Bench ${i + j}`,
          p_due_at: new Date(Date.now() + ((i + j) % 500) * 3_600_000).toISOString(),
        }).then(({ error }) => {
          if (error) throw error;
        }),
      ),
    );
  }
}

async function selectWorkspace(name: string) {
  await page.getByRole("button", { name: /^Workspace wechseln/ }).first().click();
  await page.getByRole("dialog", { name: "Workspace wählen" }).getByText(name, { exact: true }).click();
  await page.getByRole("button", { name: `Workspace wechseln, aktuell: ${name}` }).first().waitFor();
}

const rows = () => page.getByRole("checkbox", { name: / erledigen$/ });

/** A fresh page without cached lists, on the home screen, then the timed way to the first rows. */
async function timeFirstPage(): Promise<number> {
  await page.evaluate(() => localStorage.removeItem("rivo-query-cache"));
  await page.reload();
  await page.getByText("Aufgaben", { exact: true }).first().waitFor();
  await page.waitForLoadState("networkidle");
  const start = Date.now();
  await page.getByText("Aufgaben", { exact: true }).first().click();
  await rows().first().waitFor({ timeout: 60_000 });
  return Date.now() - start;
}

/** Completing the first row until the refetched list no longer shows it. */
async function timeStatusChange(): Promise<number> {
  const first = rows().first();
  const label = (await first.getAttribute("aria-label"))!;
  const start = Date.now();
  await first.click();
  await page.getByRole("checkbox", { name: label, exact: true }).waitFor({ state: "detached", timeout: 60_000 });
  return Date.now() - start;
}

beforeAll(async () => {
  backend = createClient(env.backendUrl, env.backendClientKey, { auth: { persistSession: false, autoRefreshToken: false } });
  const signIn = await backend.auth.signInWithPassword(anna);
  if (signIn.error) throw signIn.error;
  await fill(WORKSPACES.large.id, WORKSPACES.large.tasks);
  await fill(WORKSPACES.small.id, WORKSPACES.small.tasks + ROUNDS);
  browser = await openBrowser();
  page = await browser.context.newPage();
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(`${env.pageOrigin}/`);
  await submitSignIn(page, anna);
  await page.waitForURL(/\/home$/, { timeout: 30_000 });
});

afterAll(async () => {
  await browser?.close();
});

it("task list: first page and status change, 10,000 vs 25 tasks", async () => {
  const results = { large: { nav: [] as number[], change: [] as number[] }, small: { nav: [] as number[], change: [] as number[] } };
  for (let round = 0; round < ROUNDS; round += 1) {
    for (const size of round % 2 === 0 ? (["large", "small"] as const) : (["small", "large"] as const)) {
      await selectWorkspace(WORKSPACES[size].name);
      await page.getByText("Start", { exact: true }).first().click();
      results[size].nav.push(await timeFirstPage());
      results[size].change.push(await timeStatusChange());
      await page.getByText("Start", { exact: true }).first().click();
    }
  }
  const report = (what: "nav" | "change", title: string) => {
    const ratio = ratios(results.large[what], results.small[what].map((ms) => Math.max(ms, 1)));
    console.log(
      `${title} (median, min–max of ${ROUNDS} rounds): 10,000 tasks ${shown(results.large[what], 0)} ms, 25 tasks ${shown(results.small[what], 0)} ms, ratio ${shown(ratio)} (goal ≤ 1.20)`,
    );
    figure(`tasks_${what}_10000/25`, ratio, 1.2);
  };
  report("nav", "navigation to the first page");
  report("change", "status change to updated row");
  printLoad();
});

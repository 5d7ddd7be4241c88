// The CRM screen's cost against the workspace's size, in workspaces of its own:
// - the pipeline board with 2,000 leads and with 50: "Pipeline" pressed until every column in view
//   shows its first cards (or its empty box) and has been painted, once as the first read and once
//   from the cache (rendering alone); columns beyond the board's right edge draw when scrolled near;
// - the lead list with 10,000 leads and with 25: the way from the home screen to the first rows
//   painted, and in the large list each further page, scrolled to the end until its first row is
//   painted, page 10 against page 2 (a list that renders every row slows down page by page).
// Both sizes take turns in each round; reports the ratio of each round's pair (median, minimum and
// maximum), and how many rows the table holds in the page at page 10.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, it } from "vitest";
import { openBrowser, type BrowserSession } from "../../e2e/support/browser";
import { benchRounds, figure, printLoad, ratios, shown } from "../lib/figures.mjs";
import { timeClick } from "../lib/timeClick";
import { e2eEnv } from "../../e2e/support/env";
import { submitSignIn } from "../../e2e/support/signIn";
import { createLeadWorkspaces, type BenchWorkspace } from "./benchWorkspaces";

const env = e2eEnv();
const ROUNDS = benchRounds(7);
const PAGES = 10;

let browser: BrowserSession;
let page: Page;
let spaces: Record<"board" | "smallBoard" | "list" | "smallList", BenchWorkspace>;

async function selectWorkspace(name: string) {
  await page.getByRole("button", { name: /^Workspace wechseln/ }).first().click();
  await page.getByRole("dialog", { name: "Workspace wählen" }).getByText(name, { exact: true }).click();
  await page.getByRole("button", { name: `Workspace wechseln, aktuell: ${name}` }).first().waitFor();
}

/** A fresh page without cached reads, on the home screen, with nothing left loading. */
async function freshHome() {
  await page.evaluate(() => localStorage.removeItem("rivo-query-cache"));
  await page.reload();
  await page.getByText("CRM", { exact: true }).first().waitFor();
  await page.waitForLoadState("networkidle");
}

/** In the page: every column of the board in view shows its first cards or its empty box. */
function boardComplete(): boolean {
  const board = document.querySelector('[data-testid="pipeline-board"]');
  const right = board?.getBoundingClientRect().right ?? 0;
  const columns = [...(board?.querySelectorAll(":scope > section") ?? [])].filter((column) => column.getBoundingClientRect().left < right);
  return (
    columns.length > 0 &&
    columns.every(
      (column) =>
        !column.querySelector('[role="progressbar"]') &&
        (column.querySelector("button") !== null || (column.textContent ?? "").includes("Keine Leads in dieser Stufe")),
    )
  );
}

/** In the page: the list's first row is drawn. */
const firstRow = () => document.querySelector('[role="table"] [data-index="0"] [data-table-row]') !== null;

/** Presses the button named `name` in the page and resolves once `done` holds and has been painted. */
const timeInPage = (name: string, done: "board" | "firstRow") => timeClick(page, name, done === "board" ? boardComplete : firstRow, null);

/** Scrolls the table to its end and resolves once the row at `index` (the next page's first) is painted. */
function timeNextPage(index: number): Promise<{ ms: number; rendered: number }> {
  return page.evaluate(async (index) => {
    const body = document.querySelector<HTMLElement>('[role="table"] [data-table-header]')!.parentElement!;
    const shown = () => body.querySelector(`[data-index="${index}"] [data-table-row]`) !== null;
    const start = performance.now();
    body.scrollTop = body.scrollHeight;
    await new Promise<void>((resolve) => {
      if (shown()) return resolve();
      const observer = new MutationObserver(() => {
        if (shown()) {
          observer.disconnect();
          resolve();
        }
      });
      observer.observe(body, { subtree: true, childList: true });
    });
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    return { ms: performance.now() - start, rendered: body.querySelectorAll("[data-table-row]").length };
  }, index);
}

const ratio = (large: number[], small: number[]) => ratios(large, small.map((ms) => Math.max(ms, 0.1)));

beforeAll(async () => {
  const made = createLeadWorkspaces(env.backendDir, Date.now().toString(36), [
    { name: "Pipeline groß", leads: 2_000 },
    { name: "Pipeline klein", leads: 50 },
    { name: "Liste groß", leads: 10_000 },
    { name: "Liste klein", leads: 25 },
  ]);
  const [board, smallBoard, list, smallList] = made.workspaces as [BenchWorkspace, BenchWorkspace, BenchWorkspace, BenchWorkspace];
  spaces = { board, smallBoard, list, smallList };
  browser = await openBrowser();
  page = await browser.context.newPage();
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(`${env.pageOrigin}/`);
  await submitSignIn(page, { email: made.email, password: env.demoPassword });
  await page.waitForURL(/\/home$/, { timeout: 30_000 });
});

afterAll(async () => {
  await browser?.close();
});

it("pipeline board: 2,000 vs 50 leads, every column's first paint", async () => {
  const results = { large: { first: [] as number[], cached: [] as number[] }, small: { first: [] as number[], cached: [] as number[] } };
  for (let round = 0; round < ROUNDS; round += 1) {
    for (const size of round % 2 === 0 ? (["large", "small"] as const) : (["small", "large"] as const)) {
      await selectWorkspace((size === "large" ? spaces.board : spaces.smallBoard).name);
      await freshHome();
      await page.getByText("CRM", { exact: true }).first().click();
      await page.locator("[data-table-row]").first().waitFor({ timeout: 60_000 });
      await page.waitForLoadState("networkidle");
      results[size].first.push(await timeInPage("Pipeline", "board"));
      await page.getByRole("button", { name: "Liste" }).click();
      await page.locator("[data-table-row]").first().waitFor();
      results[size].cached.push(await timeInPage("Pipeline", "board"));
    }
  }
  for (const [what, title] of [
    ["first", "board: every column read and painted"],
    ["cached", "board: every column from the cache, painted"],
  ] as const) {
    const large = results.large[what];
    const small = results.small[what];
    console.log(
      `${title} (median, min–max of ${ROUNDS} rounds): 2,000 leads ${shown(large, 1)} ms, 50 leads ${shown(small, 1)} ms, ratio ${shown(ratio(large, small))} (goal ≤ 1.30)`,
    );
    figure(`crm_board_${what}_2000/50`, ratio(large, small), 1.3);
  }
  printLoad();
});

it("lead list: 10,000 vs 25 leads, the first page, and page 10 against page 2", async () => {
  const first = { large: [] as number[], small: [] as number[] };
  const second: number[] = [];
  const tenth: number[] = [];
  let rendered = 0;
  for (let round = 0; round < ROUNDS; round += 1) {
    for (const size of round % 2 === 0 ? (["large", "small"] as const) : (["small", "large"] as const)) {
      await selectWorkspace((size === "large" ? spaces.list : spaces.smallList).name);
      await freshHome();
      first[size].push(await timeInPage("CRM", "firstRow"));
      if (size === "small") continue;
      await page.waitForLoadState("networkidle");
      for (let p = 2; p <= PAGES; p += 1) {
        const step = await timeNextPage((p - 1) * 25);
        if (p === 2) second.push(step.ms);
        if (p === PAGES) {
          tenth.push(step.ms);
          rendered = step.rendered;
        }
        await page.waitForLoadState("networkidle");
      }
    }
  }
  console.log(
    `lead list, first page (median, min–max of ${ROUNDS} rounds): 10,000 leads ${shown(first.large, 1)} ms, 25 leads ${shown(first.small, 1)} ms, ratio ${shown(ratio(first.large, first.small))} (goal ≤ 1.20)`,
  );
  console.log(
    `lead list of 10,000, page 10 (${PAGES * 25} rows loaded, ${rendered} in the page) ${shown(tenth, 1)} ms, page 2 ${shown(second, 1)} ms, ratio ${shown(ratio(tenth, second))} (goal ≤ 1.20)`,
  );
  figure("crm_list_first_page_10000/25", ratio(first.large, first.small), 1.2);
  figure("crm_list_page_10/2", ratio(tenth, second), 1.2);
  printLoad();
});

// The import of 100 and 500 rows (RIVO_CSV_BENCH_ROWS) of a realistic customer list through the
// page's import loop in Chromium against the stand-in, each into a fresh workspace: requests and
// milliseconds per row, and how the time per row holds as the file grows (flat when the ratio stays
// near 1), the sizes taking turns in each round (RIVO_BENCH_ROUNDS, default 5; a record takes some
// 75 ms, so five rounds of 2,000 rows would take a quarter of an hour).
import type { Page } from "playwright-core";
import { afterAll, beforeAll, expect, it } from "vitest";
import type {} from "../../e2e/browser/csv/importHarness";
import { openBrowser, type BrowserSession } from "../../e2e/support/browser";
import { benchRounds, figure, printLoad, ratios, shown } from "../lib/figures.mjs";
import { e2eEnv } from "../../e2e/support/env";
import { customerFile } from "../../e2e/browser/csv/customerFile";
import { createCsvWorkspace } from "../../e2e/browser/csv/workspaceFixture";

const env = e2eEnv();
const SIZES = (process.env.RIVO_CSV_BENCH_ROWS ?? "100,500").split(",").map(Number);
const ROUNDS = benchRounds(5);
let browser: BrowserSession;

beforeAll(async () => {
  browser = await openBrowser();
});
afterAll(async () => {
  await browser?.close();
});

async function importInto(page: Page, rows: number) {
  const workspace = createCsvWorkspace(env.backendDir, `bench${rows}-${Date.now()}`);
  const file = customerFile(workspace, rows / 2000);
  await page.evaluate(({ email, password }) => window.csvImportHarness.signIn(email, password), {
    email: workspace.importer.email,
    password: env.demoPassword,
  });
  const run = await page.evaluate(({ base64, id }) => window.csvImportHarness.run(base64, id), {
    base64: file.bytes.toString("base64"),
    id: workspace.workspaceId,
  });
  expect(run.result.errors).toEqual([]);
  return run;
}

it("imports growing files at a steady cost per row", async () => {
  const page = await browser.context.newPage();
  await page.goto(`${env.pageOrigin}/e2e/browser/csv/importHarness.html`);
  await page.waitForFunction(() => Boolean(window.csvImportHarness));
  const perRecord = Object.fromEntries(SIZES.map((rows) => [rows, [] as number[]]));
  const requests = Object.fromEntries(SIZES.map((rows) => [rows, [] as number[]]));
  for (let round = 0; round < ROUNDS; round += 1) {
    const order = round % 2 === 0 ? SIZES : [...SIZES].reverse();
    for (const rows of order) {
      const run = await importInto(page, rows);
      perRecord[rows]!.push(run.ms / run.records);
      requests[rows]!.push(run.requests / run.records);
    }
  }
  for (const rows of SIZES) {
    console.log(`import ${rows} rows (median, min–max of ${ROUNDS} rounds): ${shown(perRecord[rows]!, 1)} ms per record, ${shown(requests[rows]!)} requests per record`);
  }
  const [first, last] = [SIZES[0]!, SIZES.at(-1)!];
  const growth = ratios(perRecord[last]!, perRecord[first]!);
  console.log(`ratio ms per record ${last}/${first} rows: ${shown(growth)}`);
  figure(`csv_import_ms_per_record_${last}/${first}`, growth);
  figure(`csv_import_requests_per_record_${last}`, requests[last]!);
  printLoad();
}, 3_600_000);

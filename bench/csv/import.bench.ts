// The import of 100, 500 and 2,000 rows of a realistic customer list through the page's import loop
// in Chromium against the stand-in, each into a fresh workspace: requests and milliseconds per row,
// and how the time per row holds as the file grows (flat when the ratio stays near 1).
import type { Page } from "playwright-core";
import { afterAll, beforeAll, expect, it } from "vitest";
import type {} from "../../e2e/browser/csv/importHarness";
import { openBrowser, type BrowserSession } from "../../e2e/support/browser";
import { figure, printLoad } from "../lib/figures.mjs";
import { e2eEnv } from "../../e2e/support/env";
import { customerFile } from "../../e2e/browser/csv/customerFile";
import { createCsvWorkspace } from "../../e2e/browser/csv/workspaceFixture";

const env = e2eEnv();
const SIZES = (process.env.RIVO_CSV_BENCH_ROWS ?? "100,500,2000").split(",").map(Number);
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
  const perRow: number[] = [];
  for (const rows of SIZES) {
    const run = await importInto(page, rows);
    perRow.push(run.ms / run.records);
    console.log(`import ${run.records} records: ${run.ms.toFixed(0)} ms, ${(run.ms / run.records).toFixed(1)} ms per record, ${run.requests} requests`);
    console.log(`ratio requests per record at ${rows} rows: ${(run.requests / run.records).toFixed(2)}`);
  }
  console.log(`ratio ms per record ${SIZES.at(-1)}/${SIZES[0]} rows: ${(perRow.at(-1)! / perRow[0]!).toFixed(2)}`);
  figure(`csv_import_ms_per_record_${SIZES.at(-1)}/${SIZES[0]}`, perRow.at(-1)! / perRow[0]!);
  printLoad();
}, 1_800_000);

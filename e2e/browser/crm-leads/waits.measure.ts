// Measures the CRM screen's waits in Chromium (not a test), against a stand-in of its own: the list's,
// the board's and the lead timeline's first open, from the action to the loading state and to the
// content, with the main thread's longest block meanwhile (waitProbe.ts). Prints JSON; the desktop
// window's figures come from desktop/waits.sh. With "--built" the page is the production build (as
// the window serves it) instead of the dev server's modules, whose development React draws slower.
// Usage (from e2e/): npx vite-node browser/crm-leads/waits.measure.ts [--built]
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { build, preview } from "vite";
import { startBackend } from "../../support/backend";
import { openBrowser } from "../../support/browser";
import { freePort, startPageServer } from "../../support/pageServer";
import { signInAt } from "../../support/signIn";
import { measureWait } from "./waitProbe";

const pagePort = await freePort();
const origin = `http://127.0.0.1:${pagePort}`;
const backend = await startBackend([origin], []);
const built = process.argv.includes("--built");

async function builtPageServer(): Promise<{ close(): Promise<void> }> {
  const outDir = mkdtempSync(join(tmpdir(), "rivo-waits-page-"));
  process.env.VITE_BACKEND_URL = backend.url;
  process.env.VITE_BACKEND_CLIENT_KEY = backend.key;
  const configFile = resolve(__dirname, "../../../frontend/vite.config.ts");
  // The runner of this script sets a development NODE_ENV, which would build development React.
  process.env.NODE_ENV = "production";
  await build({ configFile, mode: "production", logLevel: "warn", build: { outDir, emptyOutDir: true } });
  const server = await preview({ configFile, logLevel: "warn", build: { outDir }, preview: { host: "127.0.0.1", port: pagePort, strictPort: true } });
  return {
    close: async () => {
      await new Promise((done) => server.httpServer.close(done));
      rmSync(outDir, { recursive: true, force: true });
    },
  };
}

const server = built ? await builtPageServer() : await startPageServer(pagePort, backend.url, backend.key);
const browser = await openBrowser();

// The page's helpers, as text: the probe and the lookups of the driver in desktop/waits.driver.tsx.
const helpers = `
  window.__measureWait = ${measureWait.toString()};
  window.__progress = (scope) => Boolean(scope && scope.querySelector("[role=progressbar], [data-testid=skeleton]"));
  window.__board = () => document.querySelector("[data-testid=pipeline-board]");
  window.__panel = () => document.querySelector('aside[aria-label="Detailansicht"]');
  window.__named = (scope, name) => [...(scope ? scope.querySelectorAll("button, [role=link]") : [])].find((b) => (b.getAttribute("aria-label") || b.textContent || "").trim() === name);
`;

try {
  const page = await browser.context.newPage();
  page.setDefaultTimeout(120_000);
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.addInitScript(helpers);
  await page.goto(`${origin}/login`);
  await signInAt(page, origin, { email: "ben@demo.rivo", password: backend.demoPassword });
  await page.waitForURL(/\/home$/);
  await page.getByText(/Guten|Hallo|Heute/).first().waitFor().catch(() => undefined);
  const list = await page.evaluate(`__measureWait(
    () => __named(document.querySelector('nav[aria-label="Seitenleiste"]'), "CRM").click(),
    () => __progress(document.querySelector("main")),
    () => Boolean(document.querySelector("[data-table-row]")))`);
  const board = await page.evaluate(`__measureWait(
    () => __named(document, "Pipeline").click(),
    () => __progress(__board()) || __progress(document.querySelector("main")),
    () => (__board()?.querySelectorAll("section button").length ?? 0) >= 3)`);
  // Drawing the board from cached data, five times (a shared machine's figures scatter).
  const boardAgain = [];
  for (let i = 0; i < 5; i += 1) {
    await page.getByRole("button", { name: "Liste" }).click();
    await page.locator("[data-table-row]").first().waitFor();
    await page.waitForTimeout(300);
    boardAgain.push(
      await page.evaluate(`__measureWait(
    () => __named(document, "Pipeline").click(),
    () => __progress(__board()),
    () => (__board()?.querySelectorAll("section button").length ?? 0) >= 3)`),
    );
  }
  await page.locator("[data-testid=pipeline-board] section button[aria-label*=', Score ']").first().click();
  await page.locator('aside[aria-label="Detailansicht"]').getByRole("button", { name: "Timeline" }).waitFor();
  const timeline = await page.evaluate(`__measureWait(
    () => __named(__panel(), "Timeline").click(),
    () => __progress(__panel()),
    () => Boolean(__panel()?.querySelector("[role=list][aria-label=Timeline] [role=listitem]")))`);
  console.log(JSON.stringify({ list, board, boardAgain, timeline }));
} finally {
  await browser.close();
  await server.close();
  await backend.stop();
}

// Screenshots of the CRM screen's three views and the create-lead form in Chromium, against a
// stand-in of their own: light and dark, desktop (1280), the window's minimum (1024 x 700) and narrow (390). PNGs go to
// build/crm-leads-screenshots/ (or the folder given as argument). Not a test: it is run and its
// pictures are looked at.
// Usage (from frontend/): npx vite-node e2e/crm-leads/screenshots.ts [outDir]
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import type { Page } from "playwright-core";
import { startBackend } from "../support/backend";
import { openBrowser } from "../support/browser";
import { freePort, startPageServer } from "../support/pageServer";
import { signInAt } from "../support/signIn";

const outDir = resolve(process.argv[2] ?? resolve(__dirname, "../../../build/crm-leads-screenshots"));
mkdirSync(outDir, { recursive: true });
const sizes = {
  desktop: { width: 1280, height: 800 },
  min: { width: 1024, height: 700 },
  narrow: { width: 390, height: 844 },
} as const;

const pagePort = await freePort();
const origin = `http://127.0.0.1:${pagePort}`;
const backend = await startBackend([origin], []);
const server = await startPageServer(pagePort, backend.url, backend.key);
const browser = await openBrowser();

async function shoot(page: Page, name: string) {
  await page.waitForFunction(() => document.getAnimations().every((a) => a.playState !== "running"));
  const file = join(outDir, `${name}.png`);
  await page.screenshot({ path: file });
  console.log(file);
}

try {
  for (const scheme of ["light", "dark"] as const) {
    for (const [size, viewport] of Object.entries(sizes)) {
      const tag = `${size}-${scheme}`;
      const page = await browser.context.newPage();
      page.setDefaultTimeout(120_000);
      page.setDefaultNavigationTimeout(120_000);
      await page.emulateMedia({ colorScheme: scheme });
      await page.setViewportSize(viewport);
      await page.goto(`${origin}/login`);
      await page.evaluate(() => localStorage.clear());
      await signInAt(page, origin, { email: "ben@demo.rivo", password: backend.demoPassword });
      await page.waitForURL(/\/home$/);

      await page.goto(`${origin}/crm`);
      await page.getByText(/Leads? in der Pipeline$/).waitFor();
      await page.locator("[data-table-row], [data-testid=lead-cards]").first().waitFor();
      await shoot(page, `list-${tag}`);
      await page.getByRole("button", { name: "Status" }).click();
      await shoot(page, `filter-${tag}`);
      await page.keyboard.press("Escape");
      await page.getByRole("button", { name: "Pipeline" }).click();
      await page.getByRole("region").first().waitFor();
      await page.waitForFunction(() => document.querySelectorAll("[aria-label$=', Score keiner'], button[aria-label*=', Score ']").length > 3);
      await shoot(page, `board-${tag}`);
      await page.getByRole("button", { name: "Auswertung" }).click();
      await page.getByText("Leads nach Quelle").waitFor();
      await page.waitForFunction(() => !document.querySelector("[data-testid=skeleton]"));
      await shoot(page, `dashboard-${tag}`);
      // Narrow windows create through the floating button and the create menu.
      if (viewport.width >= 1024) {
        await page.getByRole("button", { name: "Neuer Lead" }).click();
      } else {
        await page.getByRole("button", { name: "Neu anlegen" }).click();
        await page.getByRole("dialog", { name: "Neu anlegen" }).getByText("Lead", { exact: true }).click();
      }
      await page.getByRole("dialog", { name: "Lead anlegen" }).waitFor();
      await shoot(page, `create-${tag}`);
      await page.close();
    }
  }
} finally {
  await browser.close();
  await server.close();
  await backend.stop();
}

// Screenshots of the Mehr menu, the integrations screen with its disconnect dialog and the settings
// with the deletion sheet, in Chromium against a stand-in of their own: light and dark, desktop
// (1280) and narrow (390). PNGs go to build/mehr-screenshots/ (or the folder given as argument).
// Not a test: it is run and its pictures are looked at.
// Usage (from frontend/): npx vite-node e2e/mehr/screenshots.ts [outDir]
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import type { Page } from "playwright-core";
import { startBackend } from "../support/backend";
import { openBrowser } from "../support/browser";
import { DEMO_ACCOUNTS } from "../support/demoAccounts";
import { freePort, startPageServer } from "../support/pageServer";
import { signInAt } from "../support/signIn";

const outDir = resolve(process.argv[2] ?? resolve(__dirname, "../../../build/mehr-screenshots"));
mkdirSync(outDir, { recursive: true });
const sizes = { desktop: { width: 1280, height: 800 }, narrow: { width: 390, height: 844 } } as const;

const pagePort = await freePort();
const origin = `http://127.0.0.1:${pagePort}`;
const backend = await startBackend([origin], []);
const server = await startPageServer(pagePort, backend.url, backend.key);
const browser = await openBrowser();

async function shoot(page: Page, name: string) {
  await page.evaluate(() => document.fonts.ready.then(() => undefined));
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
      await page.emulateMedia({ colorScheme: scheme });
      await page.setViewportSize(viewport);
      await page.goto(`${origin}/login`);
      await page.evaluate(() => localStorage.clear());
      await signInAt(page, origin, { email: DEMO_ACCOUNTS.oneWorkspace, password: backend.demoPassword });
      await page.waitForURL(/\/home$/, { timeout: 30_000 });
      await page.goto(`${origin}/mehr`);
      await page.getByRole("link", { name: "Eingang" }).locator("[data-badge]").waitFor();
      await shoot(page, `mehr-${tag}`);
      await page.close();

      const admin = await browser.context.newPage();
      await admin.emulateMedia({ colorScheme: scheme });
      await admin.setViewportSize(viewport);
      await admin.goto(`${origin}/login`);
      await admin.evaluate(() => localStorage.clear());
      await signInAt(admin, origin, { email: DEMO_ACCOUNTS.twoWorkspaces, password: backend.demoPassword });
      await admin.waitForURL(/\/home$/, { timeout: 30_000 });
      await admin.goto(`${origin}/mehr`);
      await admin.getByRole("link", { name: "Integrationen" }).waitFor();
      await shoot(admin, `mehr-admin-${tag}`);
      await admin.goto(`${origin}/mehr/integrationen`);
      await admin.getByText(/verbundene Konten/).waitFor();
      await shoot(admin, `integrations-${tag}`);
      await admin.getByRole("button", { name: "Google · Kalender trennen" }).click();
      await admin.getByRole("dialog", { name: "Verbindung trennen?" }).waitFor();
      await shoot(admin, `integrations-disconnect-${tag}`);
      await admin.getByRole("button", { name: "Abbrechen" }).click();
      await admin.goto(`${origin}/mehr/einstellungen`);
      await admin.getByRole("button", { name: "Konto löschen" }).click();
      await admin.getByLabel("Zur Bestätigung LÖSCHEN eingeben").fill("löschen");
      await shoot(admin, `settings-delete-${tag}`);
      await admin.close();
    }
  }
} finally {
  await browser.close();
  await server.close();
  await backend.stop();
}

// Screenshots of the KESTO screen with its sheets and the reject dialog in Chromium, against a
// stand-in of its own with the demo's prospecting data: light and dark, desktop (1280) and narrow
// (390). PNGs go to build/kesto-screenshots/ (or the folder given as argument). Not a test: it is
// run and its pictures are looked at.
// Usage (from frontend/): npx vite-node e2e/kesto/screenshots.ts [outDir]
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import type { Page } from "playwright-core";
import { startBackend } from "../support/backend";
import { openBrowser } from "../support/browser";
import { freePort, startPageServer } from "../support/pageServer";
import { signInAt } from "../support/signIn";

const outDir = resolve(process.argv[2] ?? resolve(__dirname, "../../../build/kesto-screenshots"));
mkdirSync(outDir, { recursive: true });
const sizes = { desktop: { width: 1280, height: 800 }, narrow: { width: 390, height: 844 } } as const;
const NORD = "20000000-0000-4000-8000-000000000001";
const SUED = "20000000-0000-4000-8000-000000000002";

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

async function select(page: Page, workspaceId: string) {
  await page.evaluate((id) => localStorage.setItem("rivo.workspace", JSON.stringify({ state: { selectedWorkspaceId: id }, version: 0 })), workspaceId);
  await page.goto(`${origin}/mehr/kesto`);
  await page.getByRole("heading", { name: "KESTO" }).waitFor();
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
      await signInAt(page, origin, { email: "anna@demo.rivo", password: backend.demoPassword });
      await page.waitForURL(/\/home$/);

      await select(page, NORD);
      await page.getByTestId("candidate-card").first().waitFor({ timeout: 30_000 }).catch(async (error: unknown) => {
        await shoot(page, `failed-${tag}`);
        throw error;
      });
      await page.getByText("Letzte Suchläufe").waitFor();
      await shoot(page, `kesto-${tag}`);
      await page.getByTestId("run-row").last().scrollIntoViewIfNeeded();
      await shoot(page, `kesto-runs-${tag}`);

      await page.getByTestId("candidate-card").first().getByRole("button", { name: "Ablehnen" }).click();
      await page.getByRole("dialog").waitFor();
      await shoot(page, `reject-${tag}`);
      await page.keyboard.press("Escape");

      await page.getByRole("button", { name: "Bearbeiten" }).first().click();
      const sheet = page.getByRole("dialog", { name: "Mission bearbeiten" });
      await sheet.getByLabel("Name").waitFor();
      await shoot(page, `mission-sheet-${tag}`);
      await sheet.getByText("Suchauftrag an die KI").scrollIntoViewIfNeeded();
      await shoot(page, `mission-sheet-prompt-${tag}`);
      await page.keyboard.press("Escape");

      await page.getByRole("button", { name: "KESTO-Einstellungen" }).click();
      await page.getByRole("dialog", { name: "KESTO-Einstellungen" }).getByLabel("Monatliches Budget (€)").waitFor();
      await shoot(page, `settings-${tag}`);
      await page.keyboard.press("Escape");

      await select(page, SUED);
      await page.getByText("Noch keine Mission").waitFor();
      await shoot(page, `kesto-empty-${tag}`);
      await page.close();
    }
  }
} finally {
  await browser.close();
  await server.close();
  await backend.stop();
}

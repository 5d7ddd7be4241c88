// Screenshots of the team and workspaces screens with their sheets in Chromium, against a stand-in
// of their own: light and dark, desktop (1280) and narrow (390). PNGs go to build/team-screenshots/
// (or the folder given as argument). Not a test: it is run and its pictures are looked at.
// Usage (from frontend/): npx vite-node e2e/team/screenshots.ts [outDir]
import { execFileSync } from "node:child_process";
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import type { Page } from "playwright-core";
import { startBackend } from "../support/backend";
import { openBrowser } from "../support/browser";
import { freePort, startPageServer } from "../support/pageServer";
import { signInAt } from "../support/signIn";

const outDir = resolve(process.argv[2] ?? resolve(__dirname, "../../../build/team-screenshots"));
mkdirSync(outDir, { recursive: true });
const sizes = { desktop: { width: 1280, height: 800 }, narrow: { width: 390, height: 844 } } as const;

const pagePort = await freePort();
const origin = `http://127.0.0.1:${pagePort}`;
const backend = await startBackend([origin], []);
const server = await startPageServer(pagePort, backend.url, backend.key);
const browser = await openBrowser();
const mailFails = (fails: boolean) =>
  execFileSync(resolve(__dirname, "../../../scripts/backend"), ["psql", "-c", `UPDATE outbox.settings SET delivery_fails = ${fails}`], {
    env: { ...process.env, RIVO_BACKEND_DIR: backend.dir },
  });

let counter = 0;
async function shoot(page: Page, name: string) {
  // Sheets fade and slide in; wait until no animation runs.
  await page.waitForFunction(() => document.getAnimations().every((a) => a.playState !== "running"));
  const file = join(outDir, `${name}.png`);
  await page.screenshot({ path: file });
  console.log(file);
}

async function invite(page: Page, tag: string) {
  await page.getByRole("button", { name: "Einladen" }).click();
  const sheet = page.getByRole("dialog", { name: "Mitarbeiter einladen" });
  await sheet.getByLabel("E-Mail").fill(`kollegin-${++counter}@beispiel.de`);
  await sheet.getByLabel("Name (optional)").fill("Jana Neumann");
  await sheet.getByRole("button", { name: /^Rolle: / }).click();
  await page.getByRole("dialog", { name: "Rolle wählen" }).getByRole("button", { name: "Vertrieb", exact: true }).click();
  await sheet.getByRole("checkbox", { name: /Vertrieb Nord/ }).click();
  await shoot(page, `invite-form-${tag}`);
  await sheet.getByRole("button", { name: "Einladung senden" }).click();
  await sheet.getByText("Einladung erstellt").waitFor();
  await sheet.getByRole("button", { name: "Nur Code kopieren" }).click();
  return sheet;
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

      await page.goto(`${origin}/mehr/team`);
      await page.getByText(/^\d+ Mitglieder$/).waitFor();
      await shoot(page, `team-${tag}`);

      let sheet = await invite(page, tag);
      await shoot(page, `invite-result-${tag}`);
      await sheet.getByRole("button", { name: "Fertig" }).click();
      mailFails(true);
      sheet = await invite(page, `${tag}-unmailed`);
      mailFails(false);
      await shoot(page, `invite-result-unmailed-${tag}`);
      await sheet.getByRole("button", { name: "Fertig" }).click();
      await page.getByText("Offene Einladungen").waitFor();
      await shoot(page, `team-invitations-${tag}`);

      // Wide windows list members in a table, narrow ones as buttons.
      const benRow = size === "desktop" ? page.getByRole("row", { name: /Ben Bauer/ }) : page.getByRole("button", { name: /Ben Bauer/ });
      await benRow.first().click();
      await page.getByRole("dialog", { name: "Ben Bauer" }).waitFor();
      await shoot(page, `member-actions-${tag}`);
      await page.keyboard.press("Escape");

      await page.goto(`${origin}/mehr/workspaces`);
      await page.getByText("Mitglieder", { exact: false }).first().waitFor();
      await page.waitForFunction(() => !document.body.innerText.includes("Mitglieder werden geladen"));
      await shoot(page, `workspaces-${tag}`);
      await page.getByRole("button", { name: "Vertrieb Nord" }).click();
      await page.getByRole("dialog", { name: "Vertrieb Nord" }).getByText("Ben Bauer").waitFor();
      await shoot(page, `workspace-members-${tag}`);
      await page.close();
    }
  }
} finally {
  await browser.close();
  await server.close();
  await backend.stop();
}

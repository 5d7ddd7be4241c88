// Screenshots of "Import & Export" in Chromium against a stand-in of its own: the choice, the column
// mapping with its sheet, the running import, the result with failed rows, and a member who may not
// import; light and dark, desktop (1280) and narrow (390). PNGs go to build/csv-screenshots/ (or the
// folder given as argument). Not a test: it is run and its pictures are looked at.
// Usage (from frontend/): npx vite-node e2e/csv/screenshots.ts [outDir]
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import type { Page } from "playwright-core";
import { startBackend } from "../support/backend";
import { openBrowser } from "../support/browser";
import { freePort, startPageServer } from "../support/pageServer";
import { signInAt } from "../support/signIn";
import { customerFile } from "./customerFile";
import { createCsvWorkspace } from "./workspaceFixture";

const outDir = resolve(process.argv[2] ?? resolve(__dirname, "../../../build/csv-screenshots"));
mkdirSync(outDir, { recursive: true });
const sizes = { desktop: { width: 1280, height: 800 }, narrow: { width: 390, height: 844 } } as const;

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

async function pickFile(page: Page, name: string, bytes: Buffer) {
  const [chooser] = await Promise.all([page.waitForEvent("filechooser"), page.getByRole("button", { name: "CSV-Datei auswählen" }).click()]);
  await chooser.setFiles({ name, mimeType: "text/csv", buffer: bytes });
}

try {
  let run = 0;
  for (const scheme of ["light", "dark"] as const) {
    for (const [size, viewport] of Object.entries(sizes)) {
      const tag = `${size}-${scheme}`;
      const workspace = createCsvWorkspace(backend.dir, `shots${(run += 1)}`);
      const page = await browser.context.newPage();
      await page.emulateMedia({ colorScheme: scheme });
      await page.setViewportSize(viewport);
      await page.goto(`${origin}/login`);
      await page.evaluate(() => localStorage.clear());
      await signInAt(page, origin, { email: workspace.importer.email, password: backend.demoPassword });
      await page.waitForURL(/\/home$/);

      await page.goto(`${origin}/mehr/import`);
      await page.getByRole("button", { name: "CSV-Datei auswählen" }).waitFor();
      await shoot(page, `pick-${tag}`);
      await pickFile(page, "leer.csv", Buffer.from("Firma;Ort\n"));
      await page.getByRole("alert").waitFor();
      await shoot(page, `pick-error-${tag}`);

      const file = customerFile(workspace, 0.1);
      await pickFile(page, "kunden.csv", file.bytes);
      await page.getByText("Spalten zuordnen").waitFor();
      await shoot(page, `map-${tag}`);
      await page.getByRole("button", { name: /^Position/ }).click();
      await page.getByRole("dialog", { name: "Spalte wählen" }).waitFor();
      await shoot(page, `map-sheet-${tag}`);
      await page.keyboard.press("Escape");
      await page.getByRole("dialog", { name: "Spalte wählen" }).waitFor({ state: "detached" });
      await page.getByText("Vorschau").scrollIntoViewIfNeeded();
      await shoot(page, `map-preview-${tag}`);

      await page.getByRole("button", { name: /^Import starten/ }).click();
      await page.getByRole("progressbar").waitFor();
      await page.waitForFunction(() => Number(document.querySelector("[role=progressbar]")?.getAttribute("aria-valuenow")) >= 20);
      await shoot(page, `running-${tag}`);
      // The rest of the file while offline: its rows fail with the offline text.
      await browser.context.setOffline(true);
      await page.getByText("Import abgeschlossen").waitFor({ timeout: 300_000 });
      await browser.context.setOffline(false);
      await shoot(page, `done-${tag}`);
      await page.close();

      const viewer = await browser.context.newPage();
      await viewer.emulateMedia({ colorScheme: scheme });
      await viewer.setViewportSize(viewport);
      await viewer.goto(`${origin}/login`);
      await viewer.evaluate(() => localStorage.clear());
      await signInAt(viewer, origin, { email: "greta@demo.rivo", password: backend.demoPassword });
      await viewer.waitForURL(/\/home$/);
      await viewer.goto(`${origin}/mehr/import`);
      await viewer.getByText("Keine Berechtigung").waitFor();
      await shoot(viewer, `read-only-${tag}`);
      await viewer.close();
    }
  }
} finally {
  await browser.close();
  await server.close();
  await backend.stop();
}

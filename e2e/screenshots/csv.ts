// Screenshots of "Import & Export" in Chromium against a stand-in of its own: the choice, the column
// mapping with its sheet, the running import, the result with failed rows, and a member who may not
// import; light and dark, desktop (1280) and narrow (390). PNGs go to build/csv-screenshots/ (or the
// folder given as argument). Not a test: it is run and its pictures are looked at.
//   cd e2e && npx vite-node screenshots/csv.ts [outDir]
import type { Page } from "playwright-core";
import { customerFile } from "../browser/csv/customerFile";
import { createCsvWorkspace } from "../browser/csv/workspaceFixture";
import { SCHEMES, SIZES, takeScreenshots } from "./harness";

const sizes = { desktop: SIZES.desktop, narrow: SIZES.narrow };

async function pickFile(page: Page, name: string, bytes: Buffer) {
  const [chooser] = await Promise.all([page.waitForEvent("filechooser"), page.getByRole("button", { name: "CSV-Datei auswählen" }).click()]);
  await chooser.setFiles({ name, mimeType: "text/csv", buffer: bytes });
}

await takeScreenshots({ folder: "csv-screenshots" }, async ({ origin, backend, browser, signedIn, shoot }) => {
  let run = 0;
  for (const scheme of SCHEMES) {
    for (const [size, viewport] of Object.entries(sizes)) {
      const tag = `${size}-${scheme}`;
      const workspace = createCsvWorkspace(backend.dir, `shots${(run += 1)}`);
      const page = await signedIn(workspace.importer.email, scheme, viewport);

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

      const viewer = await signedIn("greta@demo.rivo", scheme, viewport);
      await viewer.goto(`${origin}/mehr/import`);
      await viewer.getByText("Keine Berechtigung").waitFor();
      await shoot(viewer, `read-only-${tag}`);
      await viewer.close();
    }
  }
});

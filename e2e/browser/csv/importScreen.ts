// The Import & Export screen driven as a user does: open it, save an export, import a file.
import { readFileSync } from "node:fs";
import { parse } from "csv-parse/sync";
import type { Page } from "playwright-core";

export async function openImport(page: Page, origin: string): Promise<void> {
  await page.goto(`${origin}/mehr/import`);
  await page.getByRole("heading", { name: "Import & Export" }).waitFor();
}

export interface SavedExport {
  name: string;
  raw: Buffer;
  /** The file's rows, read by a reference parser. */
  rows: string[][];
}

/** Presses an export button and takes the downloaded file once the screen says it is saved. */
export async function exportFile(page: Page, kind: string): Promise<SavedExport> {
  const [download] = await Promise.all([page.waitForEvent("download"), page.getByRole("button", { name: kind, exact: true }).click()]);
  const raw = readFileSync(await download.path());
  await page.getByText(`${kind} exportiert: ${download.suggestedFilename()}`).waitFor();
  return { name: download.suggestedFilename(), raw, rows: parse(raw, { delimiter: ";", bom: true }) as string[][] };
}

/**
 * Picks a file on the screen in "pick", starts the import with the guessed mapping and waits for its
 * end; the screen is then back in "pick". Returns the lines of the finished import's card.
 */
export async function importFile(page: Page, name: string, bytes: Buffer, { createLeads }: { createLeads: boolean }): Promise<string[]> {
  const [chooser] = await Promise.all([page.waitForEvent("filechooser"), page.getByRole("button", { name: "CSV-Datei auswählen" }).click()]);
  await chooser.setFiles({ name, mimeType: "text/csv", buffer: bytes });
  const chip = page.getByRole("checkbox", { name: "Für neue Unternehmen direkt einen Lead anlegen" });
  if ((await chip.getAttribute("aria-checked")) !== String(createLeads)) await chip.click();
  await page.getByRole("button", { name: /^Import starten/ }).click();
  await page.getByText("Import abgeschlossen").waitFor({ timeout: 120_000 });
  const lines = await page.getByText("Import abgeschlossen").locator("..").locator("p").allInnerTexts();
  await page.getByRole("button", { name: "Weitere Datei" }).click();
  return lines;
}

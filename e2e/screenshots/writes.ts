// Screenshots of what writes show while they run and when they are refused, in Chromium against a
// private stand-in with demo data: the task create sheet while its create runs (busy button,
// "Abbrechen" inactive), the lead value sheet refusing an amount above what is stored, and the
// capture dialog telling a pasted text too large for any request; light and dark, 1280 and 390.
// Run and look at them; they are not tests.
//   cd e2e && npx vite-node screenshots/writes.ts [outDir]
// PNGs go to build/screenshots/writes/ unless a folder is given.
import type { Page, Route } from "playwright-core";
import { DEMO_ACCOUNTS } from "../support/demoAccounts";
import { SCHEMES, SIZES, takeScreenshots } from "./harness";

const HANSA_LEAD = "42000000-0000-4000-8000-000000000001";
const SIZE_NAMES = { wide: SIZES.desktop, narrow: SIZES.narrow } as const;

await takeScreenshots({ folder: "screenshots/writes", captureService: true, spinnersAllowed: true }, async ({ origin, openBrowser, signedIn, shoot }) => {
  for (const [sizeName, viewport] of Object.entries(SIZE_NAMES)) {
    for (const scheme of SCHEMES) {
      // A browser of its own each time, so each round starts signed out.
      const session = await openBrowser();
      const page: Page = await signedIn(DEMO_ACCOUNTS.oneWorkspace, scheme, viewport, session);
      const suffix = `${sizeName}-${scheme}`;

      // The create sheet while its create is held.
      await page.goto(`${origin}/aufgaben`);
      await page.getByRole("heading", { name: "Aufgaben" }).first().waitFor();
      await page.getByRole("button", { name: "Neu anlegen" }).click();
      await page.getByText("Aufgabe", { exact: true }).click();
      const sheet = page.getByRole("dialog", { name: "Aufgabe anlegen" });
      await sheet.getByLabel("Titel").fill("Rückruf Hansa Sportpark");
      const held: Route[] = [];
      await page.route("**/rest/v1/rpc/create_task", (route) => void held.push(route));
      await sheet.getByRole("button", { name: "Aufgabe anlegen" }).click();
      await sheet.locator('button[aria-busy="true"]').waitFor();
      await shoot(page, `task-create-saving-${suffix}`);
      await Promise.all(held.map((route) => route.abort()));
      await page.unroute("**/rest/v1/rpc/create_task");
      await sheet.getByRole("button", { name: "Abbrechen" }).click();

      // The value sheet refusing an amount above the largest stored one.
      await page.goto(`${origin}/crm/lead/${HANSA_LEAD}`);
      await page.getByRole("button", { name: /^Wert/ }).click();
      const value = page.getByRole("dialog", { name: "Wert des Leads" });
      await value.getByLabel("Erwarteter Umsatz (€)").fill("1.000.000.000.000");
      await value.getByText(/Der Betrag darf höchstens/).waitFor();
      await shoot(page, `lead-value-too-large-${suffix}`);
      await value.getByRole("button", { name: "Abbrechen" }).click();

      // A capture of a pasted 5 MB text.
      await page.keyboard.press("Control+j");
      const capture = page.getByRole("dialog", { name: "Was steht an?" });
      await capture.getByLabel("Was steht an?").evaluate((element, text) => {
        const area = element as HTMLTextAreaElement;
        Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")!.set!.call(area, text);
        area.dispatchEvent(new Event("input", { bubbles: true }));
      }, "Morgen Hansa anrufen und das Angebot schicken. ".repeat(110_000));
      await capture.getByRole("button", { name: "Erkennen" }).click();
      await capture.getByText(/Die Anfrage ist zu groß/).waitFor({ timeout: 60_000 });
      await shoot(page, `capture-too-large-${suffix}`);
      await session.close();
    }
  }
});

// Screenshots of what quick capture and the export say when they cannot do what was asked: the
// preview of a read-only member (nothing to save), the preview after a save that stored a part, the
// export card of a member without CRM rights, and an export tried offline; light and dark, wide
// (1280) and narrow (390). Run and look at them; they are not tests.
//   cd e2e && npx vite-node screenshots/capture-fault.ts [outDir]
// PNGs go to build/screenshots/faults/ unless a folder is given.
import type { Page } from "playwright-core";
import { DEMO_ACCOUNTS } from "../support/demoAccounts";
import { takeScreenshots } from "./harness";

const SIZES = { wide: { width: 1280, height: 800 }, narrow: { width: 390, height: 844 } } as const;

await takeScreenshots({ folder: "screenshots/faults", captureService: true, spinnersAllowed: true }, async ({ origin, backend, browser, signedIn, shoot }) => {
  await fetch(`${backend.url}/admin/v1/capture-script`, {
    method: "POST",
    headers: { apikey: backend.key, "content-type": "application/json" },
    body: JSON.stringify({
      rules: [
        { on: "text", contains: "nur termin", status: 200, json: { entries: [{ type: "event", title: "Besuch bei Albers", dateHint: "morgen 10 uhr" }] } },
        {
          on: "text",
          contains: "teils",
          status: 200,
          json: { entries: [{ type: "idea", title: "Wartungsverträge anbieten" }, { type: "task", title: "Angebot an Hansen schicken" }] },
        },
      ],
    }),
  });

  async function capture(page: Page, text: string): Promise<void> {
    await page.goto(`${origin}/aufgaben`);
    // The shortcut listens once the signed-in screen is drawn (narrow windows have no sidebar entry).
    await page.getByRole("heading", { name: "Aufgaben" }).first().waitFor();
    await page.keyboard.press("Control+j");
    const dialog = page.getByRole("dialog", { name: "Was steht an?" });
    await dialog.getByLabel("Was steht an?").fill(text);
    await dialog.getByRole("button", { name: "Erkennen" }).click();
    await page.getByRole("dialog", { name: "Erkannte Einträge" }).getByRole("heading", { name: /erkannt$/ }).waitFor();
  }

  for (const scheme of ["light", "dark"] as const) {
    for (const [size, viewport] of Object.entries(SIZES)) {
      const tag = `${size}-${scheme}`;
      const viewer = await signedIn(DEMO_ACCOUNTS.readOnly, scheme, viewport);
      await capture(viewer, "nur termin morgen");
      await shoot(viewer, `capture-nothing-saveable-${tag}`);
      await viewer.keyboard.press("Escape");
      await capture(viewer, "teils dies und das");
      const preview = viewer.getByRole("dialog", { name: "Erkannte Einträge" });
      await preview.getByRole("button", { name: "Alle speichern" }).click();
      await preview.getByRole("alert").waitFor();
      await shoot(viewer, `capture-partly-saved-${tag}`);
      await viewer.close();

      const assistant = await signedIn(DEMO_ACCOUNTS.withoutCrmRead, scheme, viewport);
      await assistant.goto(`${origin}/mehr/import`);
      await assistant.getByText("Du hast dafür keine Berechtigung.").waitFor();
      await shoot(assistant, `export-no-rights-${tag}`);
      await assistant.close();

      const seller = await signedIn(DEMO_ACCOUNTS.oneWorkspace, scheme, viewport);
      await seller.goto(`${origin}/mehr/import`);
      await seller.getByRole("button", { name: "Leads", exact: true }).waitFor();
      await browser.context.setOffline(true);
      await seller.getByRole("button", { name: "Leads", exact: true }).click();
      await seller.getByRole("region", { name: "Export" }).getByRole("alert").waitFor();
      await seller.getByRole("region", { name: "Export" }).scrollIntoViewIfNeeded();
      await shoot(seller, `export-offline-${tag}`);
      await browser.context.setOffline(false);
      await seller.close();
    }
  }
});

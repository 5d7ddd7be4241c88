// Screenshots of the KESTO screen with its sheets and the reject dialog in Chromium, against a
// stand-in of its own with the demo's prospecting data: light and dark, desktop (1280) and narrow
// (390). PNGs go to build/kesto-screenshots/ (or the folder given as argument). Not a test: it is
// run and its pictures are looked at.
//   cd e2e && npx vite-node screenshots/kesto.ts [outDir]
import type { Page } from "playwright-core";
import { SCHEMES, SIZES, takeScreenshots } from "./harness";

const sizes = { desktop: SIZES.desktop, narrow: SIZES.narrow };
const NORD = "20000000-0000-4000-8000-000000000001";
const SUED = "20000000-0000-4000-8000-000000000002";

await takeScreenshots({ folder: "kesto-screenshots" }, async ({ origin, signedIn, shoot }) => {
  async function select(page: Page, workspaceId: string) {
    await page.evaluate((id) => localStorage.setItem("rivo.workspace", JSON.stringify({ state: { selectedWorkspaceId: id }, version: 0 })), workspaceId);
    await page.goto(`${origin}/mehr/kesto`);
    await page.getByRole("heading", { name: "KESTO" }).waitFor();
  }

  for (const scheme of SCHEMES) {
    for (const [size, viewport] of Object.entries(sizes)) {
      const tag = `${size}-${scheme}`;
      const page = await signedIn("anna@demo.rivo", scheme, viewport);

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
});

// Screenshots of the Mehr menu, the integrations screen with its disconnect dialog and the settings
// with the deletion sheet, in Chromium against a stand-in of their own: light and dark, desktop
// (1280), the desktop window's minimum (1024 x 700) and narrow (390). PNGs go to
// build/mehr-screenshots/ (or the folder given as argument).
// Not a test: it is run and its pictures are looked at.
//   cd e2e && npx vite-node screenshots/mehr.ts [outDir]
import { DEMO_ACCOUNTS } from "../support/demoAccounts";
import { SCHEMES, SIZES, takeScreenshots } from "./harness";

const sizes = { desktop: SIZES.desktop, min: SIZES.min, narrow: SIZES.narrow };

await takeScreenshots({ folder: "mehr-screenshots" }, async ({ origin, signedIn, shoot }) => {
  for (const scheme of SCHEMES) {
    for (const [size, viewport] of Object.entries(sizes)) {
      const tag = `${size}-${scheme}`;
      const page = await signedIn(DEMO_ACCOUNTS.oneWorkspace, scheme, viewport);
      await page.goto(`${origin}/mehr`);
      await page.getByRole("link", { name: "Eingang" }).locator("[data-badge]").waitFor();
      await shoot(page, `mehr-${tag}`);
      await page.close();

      const admin = await signedIn(DEMO_ACCOUNTS.twoWorkspaces, scheme, viewport);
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
});

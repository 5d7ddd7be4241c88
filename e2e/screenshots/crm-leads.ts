// Screenshots of the CRM screen's three views and the create-lead form in Chromium, against a
// stand-in of their own: light and dark, desktop (1280), the window's minimum (1024 x 700) and narrow (390). PNGs go to
// build/crm-leads-screenshots/ (or the folder given as argument). Not a test: it is run and its
// pictures are looked at.
//   cd e2e && npx vite-node screenshots/crm-leads.ts [outDir]
import { SCHEMES, SIZES, takeScreenshots } from "./harness";

const sizes = SIZES;

await takeScreenshots({ folder: "crm-leads-screenshots" }, async ({ origin, signedIn, shoot }) => {
  for (const scheme of SCHEMES) {
    for (const [size, viewport] of Object.entries(sizes)) {
      const tag = `${size}-${scheme}`;
      const page = await signedIn("ben@demo.rivo", scheme, viewport);

      await page.goto(`${origin}/crm`);
      await page.getByText(/Leads? in der Pipeline$/).waitFor();
      await page.locator("[data-table-row], [data-testid=lead-cards]").first().waitFor();
      await shoot(page, `list-${tag}`);
      await page.getByRole("button", { name: "Status" }).click();
      await shoot(page, `filter-${tag}`);
      await page.keyboard.press("Escape");
      await page.getByRole("button", { name: "Pipeline" }).click();
      await page.getByRole("region").first().waitFor();
      await page.waitForFunction(() => document.querySelectorAll("[aria-label$=', Score keiner'], button[aria-label*=', Score ']").length > 3);
      await shoot(page, `board-${tag}`);
      await page.getByRole("button", { name: "Auswertung" }).click();
      await page.getByText("Leads nach Quelle").waitFor();
      await page.waitForFunction(() => !document.querySelector("[data-testid=skeleton]"));
      await shoot(page, `dashboard-${tag}`);
      // Narrow windows create through the floating button and the create menu.
      if (viewport.width >= 1024) {
        await page.getByRole("button", { name: "Neuer Lead" }).click();
      } else {
        await page.getByRole("button", { name: "Neu anlegen" }).click();
        await page.getByRole("dialog", { name: "Neu anlegen" }).getByText("Lead", { exact: true }).click();
      }
      await page.getByRole("dialog", { name: "Lead anlegen" }).waitFor();
      await shoot(page, `create-${tag}`);
      await page.close();
    }
  }
});

// Screenshots of the page frame's details in Chromium against a private stand-in with demo data:
// the calendar's header with its subtitle, a toast below the offline banner, the inbox and a
// company detail at the page's edge, and the narrow lists scrolled to their end below the floating
// button; light and dark, 1280, the window's minimum 1024 x 700 and 390. Not tests: run them and
// look at the pictures.
//   cd e2e && npx vite-node screenshots/layout.ts [outDir]
// PNGs go to build/screenshots/layout/ unless a folder is given.
import type { Page } from "playwright-core";
import { DEMO_ACCOUNTS } from "../support/demoAccounts";
import { signInAt } from "../support/signIn";
import { SIZES, takeScreenshots } from "./harness";

const sizes = SIZES;

/** Scrolls every scrolling area of the page to its end. */
async function scrollToEnd(page: Page) {
  await page.evaluate(() => {
    for (const el of document.querySelectorAll<HTMLElement>("main *")) {
      if (el.scrollHeight > el.clientHeight + 1 && getComputedStyle(el).overflowY === "auto") el.scrollTop = el.scrollHeight;
    }
  });
  await page.waitForTimeout(300);
}

await takeScreenshots({ folder: "screenshots/layout", spinnersAllowed: true, pointerAway: true }, async ({ origin, backend, openBrowser, shoot }) => {
  for (const scheme of ["light", "dark"] as const) {
    for (const [size, viewport] of Object.entries(sizes)) {
      const tag = `${size}-${scheme}`;
      const session = await openBrowser({ timezoneId: "Europe/Berlin" });
      const page = await session.context.newPage();
      page.setDefaultTimeout(120_000);
      await page.emulateMedia({ colorScheme: scheme });
      await page.setViewportSize(viewport);
      await signInAt(page, origin, { email: DEMO_ACCOUNTS.oneWorkspace, password: backend.demoPassword });
      await page.waitForURL(/\/home$/);

      await page.goto(`${origin}/kalender`);
      await page.getByText(/Termine?$/).first().waitFor();
      await shoot(page, `calendar-${tag}`);

      await page.goto(`${origin}/mehr/eingang`);
      await page.getByRole("heading", { name: "Eingang" }).waitFor();
      await page.waitForFunction(() => !document.querySelector("main [role=progressbar]"));
      await shoot(page, `inbox-${tag}`);

      await page.goto(`${origin}/crm/companies`);
      await page.locator("[data-table-row], [data-testid=record-rows] button").first().click();
      await page.waitForURL(/\/crm\/companies\/[0-9a-f-]{36}$/);
      await page.waitForFunction(() => !document.querySelector("main [role=progressbar]"));
      await shoot(page, `company-${tag}`);

      // A failed write while offline: its toast below the banner.
      await page.goto(`${origin}/aufgaben`);
      const box = page.getByRole("checkbox").first();
      await box.waitFor();
      await session.context.setOffline(true);
      await page.getByText("Offline — zeigt zwischengespeicherte Daten", { exact: false }).waitFor();
      await box.click();
      await page.locator("[data-rivo-toasts] [role=alert]").first().waitFor();
      await shoot(page, `offline-toast-${tag}`);
      await session.context.setOffline(false);

      if (size === "narrow") {
        await page.goto(`${origin}/crm`);
        await page.locator("[data-testid=lead-cards]").waitFor();
        await scrollToEnd(page);
        await shoot(page, `crm-list-end-${tag}`);
        await page.getByRole("button", { name: "Auswertung" }).click();
        await page.getByText("Leads nach Quelle").waitFor();
        await page.waitForFunction(() => !document.querySelector("[data-testid=skeleton]"));
        await scrollToEnd(page);
        await shoot(page, `crm-dashboard-end-${tag}`);
        await page.goto(`${origin}/aufgaben`);
        await page.getByRole("checkbox").first().waitFor();
        await scrollToEnd(page);
        await shoot(page, `tasks-end-${tag}`);
      }
    }
  }
});

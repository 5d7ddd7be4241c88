// Photographs the week grid, the day list, the event detail and the sheets in Chromium against a
// private stand-in with demo data: light and dark, wide (1280) and narrow (390). Not a test: it is
// run and its pictures are looked at.
//   cd e2e && npx vite-node screenshots/calendar.ts [outDir]
// PNGs go to build/calendar-screenshots/ unless a folder is given.
process.env.TZ = "Europe/Berlin";
import type { Page } from "playwright-core";
import { addDays, startOfWeek } from "../../frontend/planning/calendar/week";
import { DEMO_ACCOUNTS } from "../support/demoAccounts";
import { submitSignIn } from "../support/signIn";
import { SCHEMES, SIZES, takeScreenshots, type Scheme } from "./harness";

const sizes = { wide: SIZES.desktop, narrow: SIZES.narrow };
const TUESDAY_EVENT = "44000000-0000-4000-8000-000000000004";

await takeScreenshots({ folder: "calendar-screenshots", browser: { timezoneId: "Europe/Berlin" } }, async ({ origin, backend, browser, shoot }) => {
  let signedInOnce = false;

  /** A page in the given theme and size; the first one signs in and chooses Vertrieb Nord, which stays stored. */
  async function signedIn(theme: Scheme, size: keyof typeof sizes): Promise<Page> {
    const page = await browser.context.newPage();
    await page.setViewportSize(sizes.wide);
    await page.goto(`${origin}/`);
    await page.evaluate((mode) => localStorage.setItem("rivo.theme", JSON.stringify({ state: { mode }, version: 0 })), theme);
    if (!signedInOnce) {
      await page.reload();
      await submitSignIn(page, { email: DEMO_ACCOUNTS.twoWorkspaces, password: backend.demoPassword });
      await page.waitForURL(/\/home$/, { timeout: 30_000 });
      await page.getByRole("button", { name: /, Workspace wechseln$/ }).first().click();
      await page.getByRole("dialog", { name: "Workspace wählen" }).getByText("Vertrieb Nord", { exact: true }).click();
      await page.getByRole("button", { name: "Vertrieb Nord, Workspace wechseln" }).first().waitFor();
      signedInOnce = true;
    }
    await page.setViewportSize(sizes[size]);
    return page;
  }

  const saturday = addDays(startOfWeek(new Date()), 5);
  for (const theme of SCHEMES) {
    for (const size of ["wide", "narrow"] as const) {
      const page = await signedIn(theme, size);
      await page.goto(`${origin}/kalender`);
      await page.getByText(/ · \d+ Termine?$/).waitFor();
      await shoot(page, `week-${theme}-${size}`);
      if (size === "wide") {
        await page.getByRole("button", { name: `Termin am ${saturday.getDate()}.${saturday.getMonth() + 1}.${saturday.getFullYear()} um 10 Uhr anlegen` }).click();
        await page.getByRole("dialog", { name: "Termin anlegen" }).getByLabel("Meeting-Link (optional)").fill("javascript:alert(1)");
        await shoot(page, `create-${theme}-${size}`);
        await page.keyboard.press("Escape");
      } else {
        await page.getByRole("button", { name: "Neu anlegen" }).click();
        await page.getByText("Termin", { exact: true }).click();
        await page.getByRole("dialog", { name: "Termin anlegen" }).waitFor();
        await shoot(page, `create-${theme}-${size}`);
        await page.keyboard.press("Escape");
      }
      await page.goto(`${origin}/kalender/${TUESDAY_EVENT}`);
      await page.getByRole("heading", { name: "Angebotsbesprechung Hansa" }).waitFor();
      await shoot(page, `detail-${theme}-${size}`);
      await page.getByRole("button", { name: /^Beginn/ }).click();
      await page.getByRole("dialog", { name: "Zeiten ändern" }).getByLabel("Ende").fill("1.1.2020 10:00");
      await shoot(page, `reschedule-${theme}-${size}`);
      await page.keyboard.press("Escape");
      await page.getByRole("button", { name: "Termin absagen" }).click();
      await shoot(page, `cancel-${theme}-${size}`);
      await page.close();
    }
  }
});

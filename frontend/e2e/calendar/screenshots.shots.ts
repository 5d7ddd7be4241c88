// Photographs the week grid, the day list, the event detail and the sheets in Chromium: light and
// dark, wide (1280) and narrow (390). PNGs go to build/calendar-screenshots/ (RIVO_SHOTS_DIR overrides).
process.env.TZ = "Europe/Berlin";
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, it } from "vitest";
import { addDays, startOfWeek } from "../../planning/calendar/week";
import { openBrowser, type BrowserSession } from "../support/browser";
import { demoUser, e2eEnv } from "../support/env";
import { submitSignIn } from "../support/signIn";

const env = e2eEnv();
const outDir = resolve(process.env.RIVO_SHOTS_DIR ?? join(__dirname, "../../../build/calendar-screenshots"));
const sizes = { wide: { width: 1280, height: 800 }, narrow: { width: 390, height: 844 } } as const;
const TUESDAY_EVENT = "44000000-0000-4000-8000-000000000004";

let browser: BrowserSession;

beforeAll(async () => {
  mkdirSync(outDir, { recursive: true });
  browser = await openBrowser({ timezoneId: "Europe/Berlin" });
});
afterAll(async () => {
  await browser?.close();
});

let signedInOnce = false;

/** A page in the given theme and size; the first one signs in and chooses Vertrieb Nord, which stays stored. */
async function signedIn(theme: "light" | "dark", size: keyof typeof sizes): Promise<Page> {
  const page = await browser.context.newPage();
  await page.setViewportSize(sizes.wide);
  await page.goto(`${env.pageOrigin}/`);
  await page.evaluate((mode) => localStorage.setItem("rivo.theme", JSON.stringify({ state: { mode }, version: 0 })), theme);
  if (!signedInOnce) {
    await page.reload();
    await submitSignIn(page, demoUser(env, "twoWorkspaces"));
    await page.waitForURL(/\/home$/, { timeout: 30_000 });
    await page.getByRole("button", { name: /^Workspace wechseln/ }).first().click();
    await page.getByRole("dialog", { name: "Workspace wählen" }).getByText("Vertrieb Nord", { exact: true }).click();
    await page.getByRole("button", { name: "Workspace wechseln, aktuell: Vertrieb Nord" }).first().waitFor();
    signedInOnce = true;
  }
  await page.setViewportSize(sizes[size]);
  return page;
}

async function shoot(page: Page, name: string) {
  // Let sheets fade and slide in.
  await page.waitForFunction(() => document.getAnimations().every((a) => a.playState !== "running"));
  await page.screenshot({ path: join(outDir, `${name}.png`) });
  console.log(join(outDir, `${name}.png`));
}

it("calendar screenshots", async () => {
  const saturday = addDays(startOfWeek(new Date()), 5);
  for (const theme of ["light", "dark"] as const) {
    for (const size of ["wide", "narrow"] as const) {
      const page = await signedIn(theme, size);
      await page.goto(`${env.pageOrigin}/kalender`);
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
      await page.goto(`${env.pageOrigin}/kalender/${TUESDAY_EVENT}`);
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

// Screenshots of the home screen in Chromium, against a stand-in of its own: light and dark, desktop
// (1280) and narrow (390); anna's home in Vertrieb Nord (its top and, scrolled, its lower part), in
// Vertrieb Süd (no leads: the first steps; the briefing switched off), under all workspaces, and
// with a failed briefing read. PNGs go to build/home-screenshots/ (or the folder given as argument).
// Not a test: it is run and its pictures are looked at.
//   cd e2e && npx vite-node screenshots/home.ts [outDir]
import type { Page } from "playwright-core";
import { signInAt } from "../support/signIn";
import { SIZES, takeScreenshots } from "./harness";

const sizes = SIZES;

async function chooseWorkspace(page: Page, name: string) {
  await page.getByRole("button", { name: /, Workspace wechseln$/ }).first().click();
  await page.getByRole("dialog", { name: "Workspace wählen" }).getByText(name, { exact: true }).click();
}

async function scrollHome(page: Page, to: "top" | "bottom") {
  await page.getByTestId("home-page").evaluate((el, where) => el.scrollTo({ top: where === "top" ? 0 : el.scrollHeight }), to);
}

await takeScreenshots({ folder: "home-screenshots", spinnersAllowed: true, pointerAway: true }, async ({ origin, backend, openBrowser, shoot }) => {
  async function signedInPage(scheme: "light" | "dark", viewport: { width: number; height: number }): Promise<Page> {
    const session = await openBrowser({ timezoneId: "Europe/Berlin" });
    const page = await session.context.newPage();
    await page.emulateMedia({ colorScheme: scheme });
    await page.setViewportSize(viewport);
    page.setDefaultTimeout(120_000);
    page.setDefaultNavigationTimeout(120_000);
    await signInAt(page, origin, { email: "anna@demo.rivo", password: backend.demoPassword });
    await page.waitForURL(/\/home$/);
    return page;
  }

  for (const scheme of ["light", "dark"] as const) {
    for (const [size, viewport] of Object.entries(sizes)) {
      const tag = `${size}-${scheme}`;
      const page = await signedInPage(scheme, viewport);
      await page.getByText("Bitte Workspace wählen").waitFor();
      await shoot(page, `home-all-${tag}`);

      await chooseWorkspace(page, "Vertrieb Nord");
      await page.getByRole("list", { name: "Tagesbriefing" }).waitFor();
      await page.getByRole("button", { name: "Jana Jensen zurückrufen" }).waitFor();
      await page.getByRole("group", { name: /^Score \d+ von 100/ }).first().waitFor();
      await shoot(page, `home-nord-${tag}`);
      await scrollHome(page, "bottom");
      await shoot(page, `home-nord-lower-${tag}`);

      await scrollHome(page, "top");
      await chooseWorkspace(page, "Vertrieb Süd");
      await page.getByText("Tagesbriefing nicht aktiviert").waitFor();
      await page.getByText("Willkommen bei RIVO – so legst du los").waitFor();
      await shoot(page, `home-sued-${tag}`);
      await scrollHome(page, "bottom");
      await shoot(page, `home-sued-lower-${tag}`);
    }
    // A failed briefing read, on a page of its own (no cached reply).
    const page = await signedInPage(scheme, sizes.desktop);
    await page.route("**/rest/v1/rpc/get_daily_briefing", (route) =>
      route.fulfill({ status: 500, contentType: "application/json", body: JSON.stringify({ code: "XX000", message: "boom" }) }),
    );
    await chooseWorkspace(page, "Vertrieb Nord");
    await page.getByText("Das Tagesbriefing konnte nicht geladen werden.").waitFor();
    await page.getByRole("button", { name: "Jana Jensen zurückrufen" }).waitFor();
    await shoot(page, `home-briefing-failed-desktop-${scheme}`);
  }
});

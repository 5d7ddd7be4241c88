// Screenshots of the app under faults in Chromium against a private stand-in with demo data: the
// capture dialog whose code could not be loaded offline, a task saved while the server is stopped,
// and Mehr with the server stopped; light and dark, wide (1280) and narrow (390). Not tests.
//   cd e2e && npx vite-node screenshots/faults.ts [outDir]
// PNGs go to build/screenshots/faults/ unless a folder is given.
import type { Page } from "playwright-core";
import type { BrowserSession } from "../support/browser";
import { DEMO_ACCOUNTS } from "../support/demoAccounts";
import { laneGateway } from "../support/laneGateway";
import { submitSignIn } from "../support/signIn";
import { takeScreenshots } from "./harness";

const WIDTHS = { wide: 1280, narrow: 390 } as const;
const SCHEMES = ["light", "dark"] as const;

await takeScreenshots({ folder: "screenshots/faults", cacheName: "e2e-vite-cache-faults", resetPassword: true, spinnersAllowed: true }, async ({ origin, backend, openBrowser, shoot }) => {
  const gateway = laneGateway(backend.dir, backend.url);

  async function signedIn(session: BrowserSession, width: number, scheme: (typeof SCHEMES)[number]): Promise<Page> {
    const page = await session.context.newPage();
    await page.emulateMedia({ colorScheme: scheme });
    await page.setViewportSize({ width, height: width > 1000 ? 800 : 844 });
    await page.goto(`${origin}/login`);
    await submitSignIn(page, { email: DEMO_ACCOUNTS.oneWorkspace, password: backend.demoPassword });
    await page.waitForURL(/\/home$/, { timeout: 30_000 });
    return page;
  }

  for (const [widthName, width] of Object.entries(WIDTHS)) {
    for (const scheme of SCHEMES) {
      const suffix = `${widthName}-${scheme}`;
      // A fresh browser per picture: the capture dialog's code must not have been loaded yet.
      const session = await openBrowser();
      const page = await signedIn(session, width, scheme);
      await page.getByRole("heading", { level: 1 }).waitFor();

      await session.context.setOffline(true);
      await page.keyboard.press("Control+j");
      await page.getByText("Diese Ansicht konnte nicht geladen werden.").waitFor();
      await shoot(page, `capture-not-loaded-${suffix}`);
      await page.keyboard.press("Escape");
      await session.context.setOffline(false);

      await gateway.stop();
      try {
        await page.keyboard.press("n");
        await page.getByText("To-do mit Fälligkeit und Zuständigkeit").click();
        await page.getByLabel("Titel", { exact: true }).fill("Angebot nachfassen");
        await page.getByRole("button", { name: "Aufgabe anlegen" }).last().click();
        await page.getByText("Keine Verbindung zum Server. Bitte prüfe deine Internetverbindung.").waitFor({ timeout: 15_000 });
        await shoot(page, `task-without-server-${suffix}`);
        await page.keyboard.press("Escape");
        await page.goto(`${origin}/mehr`);
        await page.getByText("Werkzeuge, Team und Einstellungen").waitFor();
        // Both tries of the bootstrap's read have failed by then.
        await page.waitForTimeout(2_500);
        await shoot(page, `mehr-without-server-${suffix}`);
      } finally {
        await gateway.start();
      }
    }
  }
});

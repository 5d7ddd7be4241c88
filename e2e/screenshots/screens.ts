// Screenshots of the built screens in Chromium against a private stand-in with demo data: sign-in
// (also sent offline), the other signed-out screens and the not-found screen,
// task list, task detail (and one with a very long title), settings with the password sheet, and
// "Noch kein Workspace", light and dark, wide (1280) and narrow (390). Run and look at them; they
// are not tests.
//   cd e2e && npx vite-node screenshots/screens.ts [outDir]
// PNGs go to build/screenshots/chromium/ unless a folder is given.
import type { Page } from "playwright-core";
import { DEMO_ACCOUNTS } from "../support/demoAccounts";
import { signedInBackend, submitSignIn } from "../support/signIn";
import { takeScreenshots } from "./harness";

const WIDTHS = { wide: 1280, narrow: 390 } as const;
const SCHEMES = ["light", "dark"] as const;
const DETAIL_TASK = "Angebot an Hansa Sportpark senden";
const NORD = "20000000-0000-4000-8000-000000000001";
// A title longer than any line, with a word longer than the card, as a pasted link would be.
const LONG_TASK =
  "Rückruf bei der Geschäftsführung des Hansa Sportparks wegen der Verlängerung des Sponsoringvertrags für die Saison 2027 und der neuen Bandenwerbung an der Nordtribüne vereinbaren, Unterlagen: https://hansa-sportpark.example/sponsoring/vertraege/2027/bandenwerbung-nordtribuene";

await takeScreenshots({ folder: "screenshots/chromium", resetPassword: true, spinnersAllowed: true }, async ({ origin, backend, openBrowser, shoot }) => {
  const env = { backendUrl: backend.url, backendClientKey: backend.key } as Parameters<typeof signedInBackend>[0];
  const anna = await signedInBackend(env, { email: DEMO_ACCOUNTS.twoWorkspaces, password: backend.demoPassword });
  const made = await anna.rpc("create_task", { p_workspace_id: NORD, p_title: LONG_TASK });
  if (made.error) throw new Error(made.error.message);
  const longTaskId = made.data as string;

  async function signedIn(email: string, width: number): Promise<Page> {
    const session = await openBrowser();
    const page = await session.context.newPage();
    await page.setViewportSize({ width, height: width > 1000 ? 800 : 844 });
    await page.goto(`${origin}/login`);
    await submitSignIn(page, { email, password: backend.demoPassword });
    await page.waitForURL((url) => !url.pathname.endsWith("/login"), { timeout: 30_000 });
    return page;
  }

  async function eachScheme(page: Page, visit: (scheme: (typeof SCHEMES)[number]) => Promise<void>): Promise<void> {
    for (const scheme of SCHEMES) {
      await page.emulateMedia({ colorScheme: scheme });
      await visit(scheme);
    }
  }

  for (const [widthName, width] of Object.entries(WIDTHS)) {
    // Signed out: the sign-in screen.
    const session = await openBrowser();
    const signInPage = await session.context.newPage();
    await signInPage.setViewportSize({ width, height: width > 1000 ? 800 : 844 });
    await eachScheme(signInPage, async (scheme) => {
      await signInPage.goto(`${origin}/login`);
      await signInPage.getByRole("button", { name: "Anmelden" }).waitFor();
      await shoot(signInPage, `sign-in-${widthName}-${scheme}`);
      // The other signed-out screens, each a chunk of its own, and an address that names no screen.
      for (const path of ["forgot-password", "invite", "reset-password", "gibt-es-nicht"]) {
        await signInPage.goto(`${origin}/${path}`);
        await signInPage.locator("main, form, a, button").first().waitFor();
        await signInPage.waitForTimeout(500);
        await shoot(signInPage, `${path}-${widthName}-${scheme}`);
      }
      // A sign-in sent without the network.
      await signInPage.goto(`${origin}/login`);
      await signInPage.getByRole("button", { name: "Anmelden" }).waitFor();
      await session.context.setOffline(true);
      await submitSignIn(signInPage, { email: DEMO_ACCOUNTS.twoWorkspaces, password: backend.demoPassword });
      await signInPage.getByRole("alert").first().waitFor();
      await shoot(signInPage, `sign-in-offline-${widthName}-${scheme}`);
      await session.context.setOffline(false);
    });

    // A user with two workspaces, working in Vertrieb Nord.
    const page = await signedIn(DEMO_ACCOUNTS.twoWorkspaces, width);
    // On narrow windows the switcher sits in the page header, which the task list has.
    await page.goto(`${origin}/aufgaben`);
    await page.getByRole("button", { name: /, Workspace wechseln$/ }).first().click();
    await page.getByRole("dialog", { name: "Workspace wählen" }).getByText("Vertrieb Nord", { exact: true }).click();
    await page.getByRole("button", { name: "Vertrieb Nord, Workspace wechseln" }).first().waitFor();
    await eachScheme(page, async (scheme) => {
      await page.goto(`${origin}/aufgaben`);
      await page.getByRole("button", { name: "Alle" }).click();
      await page.getByText(DETAIL_TASK).first().waitFor();
      await shoot(page, `task-list-${widthName}-${scheme}`);
      await page.getByText(DETAIL_TASK).first().click();
      await page.getByRole("heading", { name: DETAIL_TASK }).waitFor();
      await shoot(page, `task-detail-${widthName}-${scheme}`);
      await page.goto(`${origin}/aufgaben/${longTaskId}`);
      await page.getByRole("heading", { name: LONG_TASK }).waitFor();
      await shoot(page, `task-detail-long-${widthName}-${scheme}`);
      await page.goto(`${origin}/mehr/einstellungen`);
      await page.getByText("BELURA Demo GmbH").waitFor();
      await shoot(page, `settings-${widthName}-${scheme}`);
      await page.getByRole("button", { name: "Passwort ändern" }).click();
      const sheet = page.getByRole("dialog", { name: "Passwort ändern" });
      await sheet.getByLabel("Neues Passwort", { exact: true }).fill("kurz");
      await sheet.getByLabel("Neues Passwort wiederholen").fill("anders");
      await shoot(page, `password-${widthName}-${scheme}`);
      await sheet.getByRole("button", { name: "Abbrechen" }).click();
    });

    // A member of the organization without a workspace.
    const lonely = await signedIn(DEMO_ACCOUNTS.noWorkspace, width);
    await eachScheme(lonely, async (scheme) => {
      await lonely.getByText("Noch kein Workspace").waitFor();
      await shoot(lonely, `no-workspace-${widthName}-${scheme}`);
    });
  }
});

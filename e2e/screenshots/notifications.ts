// Screenshots of the notifications screen in Chromium, against a stand-in of its own: light and
// dark, desktop (1280) and narrow (390), a list with unread and read rows and the push card, the
// empty list, and the list under all workspaces. PNGs go to build/notifications-screenshots/ (or the
// folder given as argument). Not a test: it is run and its pictures are looked at.
//   cd e2e && npx vite-node screenshots/notifications.ts [outDir]
import type { Page } from "playwright-core";
import { signedInBackend } from "../support/signIn";
import { QUERY_CACHE_KEY } from "../../frontend/data/queryClient";
import { SCHEMES, SIZES, takeScreenshots } from "./harness";

const sizes = { desktop: SIZES.desktop, narrow: SIZES.narrow };
const SUED = "20000000-0000-4000-8000-000000000002";
const ANNA = "30000000-0000-4000-8000-000000000001";

await takeScreenshots({ folder: "notifications-screenshots" }, async ({ origin, backend, signedIn, shoot }) => {
  const env = { backendUrl: backend.url, backendClientKey: backend.key } as Parameters<typeof signedInBackend>[0];
  const hanna = await signedInBackend(env, { email: "hanna@demo.rivo", password: backend.demoPassword });
  await hanna.rpc("create_task", {
    p_workspace_id: SUED,
    p_title: "Angebot für den Hallenumbau des TSV Altenholz nachfassen und die Zahlen mit der Geschäftsstelle abstimmen",
    p_primary_owner_id: ANNA,
  });

  async function chooseWorkspace(page: Page, name: string) {
    await page.getByRole("button", { name: /, Workspace wechseln$/ }).first().click();
    await page.getByRole("dialog", { name: "Workspace wählen" }).getByText(name, { exact: true }).click();
  }

  for (const scheme of SCHEMES) {
    for (const [size, viewport] of Object.entries(sizes)) {
      const tag = `${size}-${scheme}`;
      const page = await signedIn("anna@demo.rivo", scheme, viewport);
      // Narrow windows carry the workspace switcher in the page header.
      await page.goto(`${origin}/mehr/benachrichtigungen`);
      await chooseWorkspace(page, "Vertrieb Nord");
      await page.getByRole("switch", { name: "Push-Benachrichtigungen" }).waitFor();
      await page.getByText(/ungelesen$/).first().waitFor();
      await shoot(page, `notifications-${tag}`);

      await chooseWorkspace(page, "Alle");
      await page.getByText(/ungelesen$/).first().waitFor();
      await shoot(page, `notifications-all-${tag}`);

      // Offline: the banner, the list as last read; marking all read changes nothing (the offline
      // error is answered at once, and this screen shows no message for it).
      await chooseWorkspace(page, "Vertrieb Nord");
      await page.getByText(/ungelesen$/).first().waitFor();
      await page.context().setOffline(true);
      await page.getByRole("button", { name: /^Alle (als )?gelesen/ }).click();
      await page.getByText(/^Offline/).first().waitFor();
      await shoot(page, `notifications-offline-${tag}`);
      await page.context().setOffline(false);

      // The read fails: the failure state with its retry.
      await page.route(/\/rest\/v1\/notifications\b/, (route) => route.fulfill({ status: 500, body: '{"message":"down"}' }));
      await page.evaluate((key) => localStorage.removeItem(key), QUERY_CACHE_KEY);
      await page.reload();
      await page.getByText("Benachrichtigungen konnten nicht geladen werden.").waitFor({ timeout: 120_000 });
      await shoot(page, `notifications-failed-${tag}`);
      await page.unroute(/\/rest\/v1\/notifications\b/);
      await page.close();
    }
    // Greta has no notifications: the empty state.
    const page = await signedIn("greta@demo.rivo", scheme, sizes.desktop);
    await page.goto(`${origin}/mehr/benachrichtigungen`);
    await page.getByText("Keine Benachrichtigungen").waitFor();
    await shoot(page, `notifications-empty-desktop-${scheme}`);
    await page.close();
  }
});

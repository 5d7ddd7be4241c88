// Screenshots of what the screens say when the truth is unpleasant, in Chromium against a private
// stand-in with demo data: the task list, home and the calendar keep what they show under the notice
// that refreshing failed while the gateway is stopped (a week never read shows its error state with
// the reason), the task list offline, a lead of another organization opened by its link, the sign-in
// screen after the session ended elsewhere, the sidebar's search pressed under "Alle
// Arbeitsbereiche" and home for a member without CRM rights; light and dark, wide (1280), the
// desktop window's minimum (1024 x 700) and narrow (390). Not tests.
//   cd e2e && npx vite-node screenshots/outage.ts [outDir]
// PNGs go to build/screenshots/outage/ unless a folder is given.
import { createClient } from "@supabase/supabase-js";
import type { Page } from "playwright-core";
import { DEMO_ACCOUNTS } from "../support/demoAccounts";
import { laneGateway } from "../support/laneGateway";
import { submitSignIn } from "../support/signIn";
import { SCHEMES, SIZES, takeScreenshots, type Scheme, type Viewport } from "./harness";

const REFRESH_FAILED = "Aktualisieren fehlgeschlagen";

await takeScreenshots({ folder: "screenshots/outage", cacheName: "e2e-vite-cache-outage", spinnersAllowed: true }, async ({ origin, backend, page: newPage, shoot }) => {
  const gateway = laneGateway(backend.dir, backend.url);
  const backendAs = async (email: string) => {
    const client = createClient(backend.url, backend.key, { auth: { persistSession: false, autoRefreshToken: false } });
    const { error } = await client.auth.signInWithPassword({ email, password: backend.demoPassword });
    if (error) throw error;
    return client;
  };
  const fremd = await backendAs(DEMO_ACCOUNTS.otherOrganization);
  const { data: fremdLead, error: leadError } = await fremd.from("leads").select("id").limit(1).single();
  if (leadError) throw leadError;

  /** A page signed in as `email` whose clock the script may move on. */
  async function signedIn(email: string, scheme: Scheme, viewport: Viewport): Promise<Page> {
    const page = await newPage(scheme, viewport);
    await page.clock.install();
    await page.goto(`${origin}/login`);
    await page.evaluate(() => localStorage.clear());
    // Loaded again: the running page may have read the earlier session before the clear.
    await page.goto(`${origin}/login`);
    await submitSignIn(page, { email, password: backend.demoPassword });
    await page.waitForURL(/\/home$/, { timeout: 60_000 });
    return page;
  }
  const navigate = (page: Page, path: string) =>
    page.evaluate((to) => {
      history.pushState(null, "", to);
      dispatchEvent(new PopStateEvent("popstate"));
    }, path);
  const notice = (page: Page) => page.getByRole("status").filter({ hasText: REFRESH_FAILED });

  for (const [size, viewport] of Object.entries(SIZES)) {
    for (const scheme of SCHEMES) {
      const tag = `${size}-${scheme}`;
      const page = await signedIn(DEMO_ACCOUNTS.oneWorkspace, scheme, viewport);
      await navigate(page, "/aufgaben");
      await page.getByText("Sönke Hansen zurückrufen").first().waitFor();
      await navigate(page, "/kalender");
      await page.getByText("Tagesabschluss Vertrieb Nord").first().waitFor();
      await navigate(page, "/home");
      await page.getByTestId("home-page").getByText("Tagesabschluss Vertrieb Nord").first().waitFor();

      await gateway.stop();
      try {
        await page.clock.fastForward("01:01");
        for (const [name, path] of [["tasks", "/aufgaben"], ["home", "/home"], ["calendar", "/kalender"]] as const) {
          await navigate(page, path);
          await notice(page).waitFor({ timeout: 20_000 });
          await page.waitForTimeout(1_500);
          await shoot(page, `${name}-refresh-failed-${tag}`);
        }
        await page.getByRole("button", { name: "Nächste Woche" }).click();
        await page.getByText("Termine konnten nicht geladen werden.").waitFor({ timeout: 20_000 });
        await shoot(page, `calendar-week-failed-${tag}`);
      } finally {
        await gateway.start();
      }
      await notice(page).waitFor({ state: "detached", timeout: 40_000 });

      await page.context().setOffline(true);
      await navigate(page, "/aufgaben");
      await page.waitForTimeout(1_000);
      await shoot(page, `tasks-offline-${tag}`);
      await page.context().setOffline(false);

      await page.goto(`${origin}/crm/lead/${(fremdLead as { id: string }).id}`);
      await page.getByText("Lead nicht gefunden", { exact: true }).waitFor();
      await shoot(page, `lead-unavailable-${tag}`);

      // Signed out everywhere from elsewhere; the page finds out at its next refresh.
      const elsewhere = await backendAs(DEMO_ACCOUNTS.oneWorkspace);
      await elsewhere.auth.signOut({ scope: "global" });
      await page.evaluate(() => {
        for (const key of Object.keys(localStorage).filter((k) => k.endsWith("-auth-token"))) {
          const session = JSON.parse(localStorage.getItem(key)!) as { expires_at: number };
          localStorage.setItem(key, JSON.stringify({ ...session, expires_at: Math.floor(Date.now() / 1000) - 10 }));
        }
      });
      await page.reload();
      await page.getByRole("status").filter({ hasText: "Deine Sitzung wurde beendet" }).waitFor({ timeout: 30_000 });
      await shoot(page, `sign-in-session-ended-${tag}`);
      await page.close();

      if (size !== "narrow") {
        const anna = await signedIn(DEMO_ACCOUNTS.twoWorkspaces, scheme, viewport);
        const search = anna.getByRole("navigation", { name: "Seitenleiste" }).getByRole("button", { name: "Suchen, Strg K", exact: true });
        await search.click({ force: true });
        await anna.getByText("Bitte Workspace wählen", { exact: false }).first().waitFor();
        await shoot(anna, `sidebar-all-workspaces-${tag}`);
        await anna.close();
      }

      const emil = await signedIn(DEMO_ACCOUNTS.withoutCrmRead, scheme, viewport);
      await emil.getByTestId("home-page").waitFor();
      await emil.waitForTimeout(2_000);
      await shoot(emil, `home-without-crm-${tag}`);
      await emil.close();
    }
  }
});

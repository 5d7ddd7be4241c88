// Screenshots of the lead detail in Chromium against a private stand-in with demo data: the demo's
// Hansa lead (documents, a long timeline) on its route and in the detail panel, its timeline and
// value sheet, and a fresh lead without next step, light and dark, wide (1280) and narrow (390).
// Run and look at them; they are not tests.
//   cd e2e && npx vite-node screenshots/crm-lead.ts [outDir]
// PNGs go to build/screenshots/crm-lead/ unless a folder is given.
import type { Page } from "playwright-core";
import { DEMO_ACCOUNTS } from "../support/demoAccounts";
import { createClient } from "@supabase/supabase-js";
import { submitSignIn } from "../support/signIn";
import { takeScreenshots } from "./harness";

const WIDTHS = { wide: 1280, narrow: 390 } as const;
const SCHEMES = ["light", "dark"] as const;
const HANSA_LEAD = "42000000-0000-4000-8000-000000000001";
const NORD = "20000000-0000-4000-8000-000000000001";

await takeScreenshots({ folder: "screenshots/crm-lead", resetPassword: true, spinnersAllowed: true }, async ({ origin, backend, openBrowser, shoot }) => {
  // A lead without a next step, for the tinted warning box.
  const db = createClient(backend.url, backend.key, { auth: { persistSession: false, autoRefreshToken: false } });
  await db.auth.signInWithPassword({ email: DEMO_ACCOUNTS.twoWorkspaces, password: backend.demoPassword });
  const company = await db.rpc("create_company", { p_workspace_id: NORD, p_name: "Kieler Hallenbad-Verein e. V.", p_city: "Kiel" });
  const bareLead = await db.rpc("create_lead", { p_workspace_id: NORD, p_company_id: company.data as string });
  if (company.error || bareLead.error) throw company.error ?? bareLead.error;

  async function signedIn(email: string, width: number): Promise<Page> {
    const session = await openBrowser();
    const page = await session.context.newPage();
    await page.setViewportSize({ width, height: width > 1000 ? 800 : 844 });
    await page.goto(`${origin}/login`);
    await submitSignIn(page, { email, password: backend.demoPassword });
    await page.waitForURL((url) => !url.pathname.endsWith("/login"), { timeout: 30_000 });
    return page;
  }

  async function openLead(page: Page, id: string): Promise<void> {
    await page.goto(`${origin}/crm/lead/${id}`);
    await page.getByRole("button", { name: /^Stufe/ }).waitFor();
  }

  for (const [widthName, width] of Object.entries(WIDTHS)) {
    const page = await signedIn(DEMO_ACCOUNTS.twoWorkspaces, width);
    await page.goto(`${origin}/aufgaben`);
    await page.getByRole("button", { name: /, Workspace wechseln$/ }).first().click();
    await page.getByRole("dialog", { name: "Workspace wählen" }).getByText("Vertrieb Nord", { exact: true }).click();
    await page.getByRole("button", { name: "Vertrieb Nord, Workspace wechseln" }).first().waitFor();
    for (const scheme of SCHEMES) {
      await page.emulateMedia({ colorScheme: scheme });
      await openLead(page, bareLead.data as string);
      await shoot(page, `lead-no-step-${widthName}-${scheme}`);
      await openLead(page, HANSA_LEAD);
      await page.getByRole("link", { name: /öffnen$/ }).first().waitFor();
      await shoot(page, `lead-overview-${widthName}-${scheme}`);
      await page.mouse.wheel(0, 2000);
      await shoot(page, `lead-overview-end-${widthName}-${scheme}`);
      await page.getByRole("button", { name: "Timeline", exact: true }).click();
      await page.getByRole("list", { name: "Timeline" }).waitFor();
      await shoot(page, `lead-timeline-${widthName}-${scheme}`);
      await page.getByRole("button", { name: "Kontakte", exact: true }).click();
      await page.waitForFunction(() => !document.querySelector('[aria-label="Kontakte werden geladen"]'));
      await shoot(page, `lead-contacts-${widthName}-${scheme}`);
      await page.getByRole("button", { name: "Übersicht", exact: true }).click();
      await page.getByRole("button", { name: /^Wert/ }).click();
      await page.getByRole("dialog", { name: "Wert des Leads" }).getByLabel("Erwarteter Umsatz (€)").fill("abc");
      await shoot(page, `lead-value-sheet-${widthName}-${scheme}`);
      await page.getByRole("dialog", { name: "Wert des Leads" }).getByRole("button", { name: "Abbrechen" }).click();
      await page.getByRole("button", { name: "Verloren", exact: true }).click();
      await shoot(page, `lead-lost-sheet-${widthName}-${scheme}`);
      await page.getByRole("dialog", { name: "Lead verloren" }).getByRole("button", { name: "Abbrechen" }).click();
      if (widthName === "wide") {
        // The detail panel over the task list; the page's own panel store opens it.
        await page.goto(`${origin}/aufgaben`);
        await page.getByRole("heading", { name: "Aufgaben" }).first().waitFor();
        // A script text, so the dev server's own module is imported (the page's store, not a copy).
        await page.evaluate(
          `import("/ui/app/navigation/stores.ts").then((m) => m.useDetailPanelStore.getState().open("lead", "${HANSA_LEAD}"))`,
        );
        await page.getByRole("complementary", { name: "Detailansicht" }).getByRole("button", { name: /^Stufe/ }).waitFor();
        await shoot(page, `lead-panel-${widthName}-${scheme}`);
      }
    }
  }
});

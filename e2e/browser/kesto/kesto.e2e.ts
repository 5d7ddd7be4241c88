// KESTO in Chromium against the stand-in and its job runner: anna switches KESTO on with a budget,
// creates a mission and saves it with "jetzt suchen", follows the run's progress, takes one
// candidate over (its company and lead are in the CRM) and rejects another, pauses and resumes the
// mission; ben, who may only read KESTO, sees the same screen without any action.
import { execFileSync } from "node:child_process";
import { resolve } from "node:path";
import { createClient } from "@supabase/supabase-js";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { demoUser, e2eEnv } from "../../support/env";
import { openSignedIn } from "../../support/signIn";

const env = e2eEnv();
const NORD = "20000000-0000-4000-8000-000000000001";
const SCRIPT = resolve(__dirname, "../../../scripts/backend");
let browser: BrowserSession;

// Nord starts without KESTO: this file owns Nord's prospecting rows on the shared instance.
function adminSql(sql: string): string {
  return execFileSync(SCRIPT, ["psql", "-tA", "-c", sql], { env: { ...process.env, RIVO_BACKEND_DIR: env.backendDir }, encoding: "utf8" });
}

beforeAll(async () => {
  adminSql(`DELETE FROM public.search_missions WHERE workspace_id = '${NORD}';
            DELETE FROM public.kesto_candidates WHERE workspace_id = '${NORD}';
            DELETE FROM public.kesto_cost_ledger WHERE workspace_id = '${NORD}';
            DELETE FROM public.kesto_settings WHERE workspace_id = '${NORD}';`);
  browser = await openBrowser();
});
afterAll(async () => {
  await browser?.close();
});

async function openKesto(session: BrowserSession, account: "twoWorkspaces" | "oneWorkspace", width = 1280): Promise<Page> {
  const page = await openSignedIn(session, env.pageOrigin, demoUser(env, account), width);
  await page.evaluate((id) => localStorage.setItem("rivo.workspace", JSON.stringify({ state: { selectedWorkspaceId: id }, version: 0 })), NORD);
  await page.goto(`${env.pageOrigin}/mehr/kesto`);
  await page.getByRole("heading", { name: "KESTO" }).waitFor();
  return page;
}

describe("the KESTO screen", () => {
  it("takes a mission from setup to reviewed candidates, and pauses and resumes it", { timeout: 150_000 }, async () => {
    const anna = await openKesto(browser, "twoWorkspaces");
    await anna.getByText("KESTO wurde für diesen Arbeitsbereich noch nie eingerichtet").waitFor();
    await anna.getByText("Noch keine Mission").waitFor();

    // Switch KESTO on: without a budget the sheet refuses.
    await anna.getByRole("button", { name: "Einrichten", exact: true }).click();
    const settings = anna.getByRole("dialog", { name: "KESTO-Einstellungen" });
    await settings.getByRole("switch", { name: "KESTO für diesen Arbeitsbereich aktiv" }).click();
    await settings.getByText("Ohne Budget sucht KESTO nicht aktiv.").waitFor();
    expect(await settings.getByRole("button", { name: "Speichern" }).isDisabled()).toBe(true);
    await settings.getByLabel("Monatliches Budget (€)").fill("49,5");
    await settings.getByRole("button", { name: "Speichern" }).click();
    await settings.waitFor({ state: "detached" });
    await anna.getByText("50 €").waitFor();
    expect(await anna.getByText("KESTO wurde für diesen Arbeitsbereich noch nie eingerichtet").count()).toBe(0);

    // A new mission: the default form is valid; review every hit, in Bremen only.
    await anna.getByRole("button", { name: "Neue Mission" }).click();
    const sheet = anna.getByRole("dialog", { name: "Neue KESTO-Mission" });
    await sheet.getByLabel("Name").fill("Bremen prüfen");
    await sheet.getByRole("checkbox", { name: "Hamburg", exact: true }).click();
    await sheet.getByRole("checkbox", { name: "Schleswig-Holstein", exact: true }).click();
    await sheet.getByText("Mindestens eine Region oder Stadt.").waitFor();
    await sheet.getByRole("checkbox", { name: "Bremen", exact: true }).click();
    await sheet.getByRole("radio", { name: /Immer erst prüfen/ }).click();
    await sheet.getByText("in Bremen.", { exact: false }).waitFor();
    await sheet.getByRole("button", { name: "Speichern & jetzt suchen" }).click();
    await sheet.waitFor({ state: "detached" });
    await anna.getByText("Mission gespeichert.").waitFor();
    await anna.getByText("Suchlauf gestartet – neue Treffer erscheinen hier automatisch.").waitFor();

    // The run shows while it goes, then its hits wait for review.
    const card = anna.getByTestId("mission-card").filter({ hasText: "Bremen prüfen" });
    await anna.getByRole("progressbar", { name: "Fortschritt" }).first().waitFor({ timeout: 20_000 });
    await card.getByText("Sucht gerade").waitFor({ timeout: 20_000 });
    await anna.getByTestId("run-row").filter({ hasText: "Fertig" }).first().waitFor({ timeout: 30_000 });
    await card.getByText("Aktiv").waitFor();
    await card.getByText("1 Durchlauf", { exact: false }).waitFor();
    const candidates = anna.getByTestId("candidate-card");
    await candidates.first().waitFor({ timeout: 15_000 });
    const before = await candidates.count();
    expect(before).toBeGreaterThan(2);

    const taken = (await candidates.first().locator("span").first().textContent()) ?? "";
    await candidates.first().getByRole("button", { name: "Als Lead übernehmen" }).click();
    await anna.getByTestId("candidate-card").filter({ hasText: taken }).waitFor({ state: "detached" });

    const rejected = (await candidates.first().locator("span").first().textContent()) ?? "";
    await candidates.first().getByRole("button", { name: "Ablehnen" }).click();
    const dialog = anna.getByRole("dialog", { name: `„${rejected}" ablehnen?` });
    await dialog.getByRole("button", { name: "Ablehnen" }).click();
    await anna.getByTestId("candidate-card").filter({ hasText: rejected }).waitFor({ state: "detached" });
    expect(await candidates.count()).toBe(before - 2);

    // The taken candidate is a company with a lead in the CRM.
    const client = createClient(env.backendUrl, env.backendClientKey, { auth: { persistSession: false } });
    await client.auth.signInWithPassword(demoUser(env, "twoWorkspaces"));
    const { data: companies } = await client.from("companies").select("id, source_type, leads(source_type)").eq("workspace_id", NORD).eq("name", taken);
    expect(companies).toEqual([{ id: expect.any(String) as string, source_type: "kesto", leads: [{ source_type: "kesto" }] }]);
    const { data: gone } = await client.from("companies").select("id").eq("workspace_id", NORD).eq("name", rejected);
    expect(gone).toEqual([]);

    // Pause and resume.
    await card.getByRole("button", { name: "Pausieren" }).click();
    await card.getByText("Pausiert").waitFor();
    await card.getByText("Nur manuell").waitFor();
    await card.getByRole("button", { name: "Fortsetzen" }).click();
    await card.getByText("Aktiv").waitFor();
    await card.getByText("Wöchentlich, montags 7:00", { exact: false }).waitFor();
    await anna.close();
  });

  it("shows a seller the same screen without any action", { timeout: 90_000 }, async () => {
    const own = await openBrowser();
    const ben = await openKesto(own, "oneWorkspace");
    await ben.getByTestId("mission-card").first().waitFor();
    await ben.getByText("Letzte Suchläufe").waitFor();
    for (const name of ["KESTO-Einstellungen", "Neue Mission", "Jetzt suchen", "Bearbeiten", "Pausieren", "Fortsetzen", "Als Lead übernehmen", "Ablehnen", "Einrichten"]) {
      expect(await ben.getByRole("button", { name }).count(), name).toBe(0);
    }
    await own.close();
  });
});

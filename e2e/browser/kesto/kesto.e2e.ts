// KESTO in Chromium against the stand-in and its job runner: an administrator switches KESTO on with
// a budget, creates a mission and saves it with "jetzt suchen", follows the run's progress, takes one
// candidate over (its company and lead are in the CRM) and rejects another, pauses and resumes the
// mission; a seller, who may only read KESTO, sees the same screen without any action. Both work in a
// company of this file's own, so the demo's KESTO rows stay as seeded for the other files.
import { randomUUID } from "node:crypto";
import { createClient } from "@supabase/supabase-js";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { e2eEnv } from "../../support/env";
import { createPrivateWorkspace, adminSql, personSql } from "../../support/privateWorkspace";
import { openSignedIn } from "../../support/signIn";

const env = e2eEnv();
let browser: BrowserSession;
let workspaceId: string;
let admin: { email: string; password: string };
let seller: { email: string; password: string };

beforeAll(async () => {
  const tag = randomUUID().slice(0, 8);
  const own = createPrivateWorkspace(env.backendDir, "KESTO", tag);
  workspaceId = own.workspaceId;
  const manager = { id: randomUUID(), email: `kesto-admin-${tag}@crm.test`, name: "Kai Kesto" };
  adminSql(env.backendDir, personSql(manager, own.organizationId, [workspaceId], "admin"));
  admin = { email: manager.email, password: env.demoPassword };
  seller = { email: own.seller.email, password: env.demoPassword };
  browser = await openBrowser();
});
afterAll(async () => {
  await browser?.close();
});

async function openKesto(session: BrowserSession, user: { email: string; password: string }, width = 1280): Promise<Page> {
  const page = await openSignedIn(session, env.pageOrigin, user, width);
  await page.evaluate((id) => localStorage.setItem("rivo.workspace", JSON.stringify({ state: { selectedWorkspaceId: id }, version: 0 })), workspaceId);
  await page.goto(`${env.pageOrigin}/mehr/kesto`);
  await page.getByRole("heading", { name: "KESTO" }).waitFor();
  return page;
}

describe("the KESTO screen", () => {
  it("takes a mission from setup to reviewed candidates, and pauses and resumes it", { timeout: 150_000 }, async () => {
    const kai = await openKesto(browser, admin);
    await kai.getByText("KESTO wurde für diesen Arbeitsbereich noch nie eingerichtet").waitFor();
    await kai.getByText("Noch keine Mission").waitFor();

    // Switch KESTO on: without a budget the sheet refuses.
    await kai.getByRole("button", { name: "Einrichten", exact: true }).click();
    const settings = kai.getByRole("dialog", { name: "KESTO-Einstellungen" });
    await settings.getByRole("switch", { name: "KESTO für diesen Arbeitsbereich aktiv" }).click();
    await settings.getByText("Ohne Budget sucht KESTO nicht aktiv.").waitFor();
    expect(await settings.getByRole("button", { name: "Speichern" }).isDisabled()).toBe(true);
    await settings.getByLabel("Monatliches Budget (€)").fill("49,5");
    await settings.getByRole("button", { name: "Speichern" }).click();
    await settings.waitFor({ state: "detached" });
    await kai.getByText("50 €").waitFor();
    expect(await kai.getByText("KESTO wurde für diesen Arbeitsbereich noch nie eingerichtet").count()).toBe(0);

    // A new mission: the default form is valid; review every hit, in Bremen only.
    await kai.getByRole("button", { name: "Neue Mission" }).click();
    const sheet = kai.getByRole("dialog", { name: "Neue KESTO-Mission" });
    await sheet.getByLabel("Name").fill("Bremen prüfen");
    await sheet.getByRole("checkbox", { name: "Hamburg", exact: true }).click();
    await sheet.getByRole("checkbox", { name: "Schleswig-Holstein", exact: true }).click();
    await sheet.getByText("Mindestens eine Region oder Stadt.").waitFor();
    await sheet.getByRole("checkbox", { name: "Bremen", exact: true }).click();
    await sheet.getByRole("radio", { name: /Immer erst prüfen/ }).click();
    await sheet.getByText("in Bremen.", { exact: false }).waitFor();
    await sheet.getByRole("button", { name: "Speichern & jetzt suchen" }).click();
    await sheet.waitFor({ state: "detached" });
    await kai.getByText("Mission gespeichert.").waitFor();
    await kai.getByText("Suchlauf gestartet – neue Treffer erscheinen hier automatisch.").waitFor();

    // The run shows while it goes, then its hits wait for review.
    const card = kai.getByTestId("mission-card").filter({ hasText: "Bremen prüfen" });
    await kai.getByRole("progressbar", { name: "Fortschritt" }).first().waitFor({ timeout: 20_000 });
    await card.getByText("Sucht gerade").waitFor({ timeout: 20_000 });
    await kai.getByTestId("run-row").filter({ hasText: "Fertig" }).first().waitFor({ timeout: 30_000 });
    await card.getByText("Aktiv").waitFor();
    await card.getByText("1 Durchlauf", { exact: false }).waitFor();
    const candidates = kai.getByTestId("candidate-card");
    await candidates.first().waitFor({ timeout: 15_000 });
    const before = await candidates.count();
    expect(before).toBeGreaterThan(2);

    const taken = (await candidates.first().locator("span").first().textContent()) ?? "";
    await candidates.first().getByRole("button", { name: "Als Lead übernehmen" }).click();
    await kai.getByTestId("candidate-card").filter({ hasText: taken }).waitFor({ state: "detached" });

    const rejected = (await candidates.first().locator("span").first().textContent()) ?? "";
    await candidates.first().getByRole("button", { name: "Ablehnen" }).click();
    const dialog = kai.getByRole("dialog", { name: `„${rejected}" ablehnen?` });
    await dialog.getByRole("button", { name: "Ablehnen" }).click();
    await kai.getByTestId("candidate-card").filter({ hasText: rejected }).waitFor({ state: "detached" });
    expect(await candidates.count()).toBe(before - 2);

    // The taken candidate is a company with a lead in the CRM.
    const client = createClient(env.backendUrl, env.backendClientKey, { auth: { persistSession: false } });
    await client.auth.signInWithPassword(admin);
    const { data: companies } = await client.from("companies").select("id, source_type, leads(source_type)").eq("workspace_id", workspaceId).eq("name", taken);
    expect(companies).toEqual([{ id: expect.any(String) as string, source_type: "kesto", leads: [{ source_type: "kesto" }] }]);
    const { data: gone } = await client.from("companies").select("id").eq("workspace_id", workspaceId).eq("name", rejected);
    expect(gone).toEqual([]);

    // Pause and resume.
    await card.getByRole("button", { name: "Pausieren" }).click();
    await card.getByText("Pausiert").waitFor();
    await card.getByText("Nur manuell").waitFor();
    await card.getByRole("button", { name: "Fortsetzen" }).click();
    await card.getByText("Aktiv").waitFor();
    await card.getByText("Wöchentlich, montags 7:00", { exact: false }).waitFor();
    await kai.close();
  });

  it("shows a seller the same screen without any action", { timeout: 90_000 }, async () => {
    const own = await openBrowser();
    const vera = await openKesto(own, seller);
    await vera.getByTestId("mission-card").first().waitFor();
    await vera.getByText("Letzte Suchläufe").waitFor();
    for (const name of ["KESTO-Einstellungen", "Neue Mission", "Jetzt suchen", "Bearbeiten", "Pausieren", "Fortsetzen", "Als Lead übernehmen", "Ablehnen", "Einrichten"]) {
      expect(await vera.getByRole("button", { name }).count(), name).toBe(0);
    }
    await own.close();
  });
});

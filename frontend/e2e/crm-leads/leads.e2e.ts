// The CRM screen end to end against the stand-in with its ~1,000 demo leads: views and scopes,
// filters and search, a lead created with a new company from inside the form, a change made in
// another session showing up without a reload, and the states of a workspace without a pipeline.
// The demo leads are only read here; leads are created and changed in a workspace of this file's
// own, as other files count the demo workspace's leads while this one runs.
import type { SupabaseClient } from "@supabase/supabase-js";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openBrowser, type BrowserSession } from "../support/browser";
import { demoUser, e2eEnv } from "../support/env";
import { createPrivateOrganization } from "../support/privateOrganization";
import { openSignedIn, signedInBackend } from "../support/signIn";

const env = e2eEnv();
const ben = demoUser(env, "oneWorkspace");
const greta = demoUser(env, "readOnly");
const NORD = "20000000-0000-4000-8000-000000000001";
const tag = Date.now().toString(36);
const own = createPrivateOrganization(env, "Leadliste", ["Vertrieb Elbe"], {
  seller: { fullName: "Sina Seller", role: "sales" },
  admin: { fullName: "Anna Admin", role: "admin" },
});
const OWN_WORKSPACE = own.workspaces[0]!.id;

let browser: BrowserSession;
let page: Page;
let backend: SupabaseClient;

beforeAll(async () => {
  backend = await signedInBackend(env, ben);
  browser = await openBrowser();
  page = await openSignedIn(browser, env.pageOrigin, ben);
});

afterAll(async () => {
  await browser?.close();
});

const rows = () => page.locator("[data-table-row]");
const firstCompanies = async (n = 3) => (await rows().allTextContents()).slice(0, n);

async function openCrm(p: Page = page) {
  await p.goto(`${env.pageOrigin}/crm`);
  await p.getByRole("heading", { name: "CRM" }).waitFor();
}

describe("the CRM screen", () => {
  it("lists, filters and searches leads in both scopes, and keeps the choices across views", async () => {
    await openCrm();
    await page.getByText(/^\d+ Leads in der Pipeline$/).waitFor();
    await rows().first().waitFor();
    const mine = await firstCompanies();

    await page.getByRole("button", { name: "Alle" }).click();
    await expect.poll(firstCompanies).not.toEqual(mine);

    await page.getByRole("button", { name: "Status" }).click();
    await page.getByRole("dialog", { name: "Nach Status filtern" }).getByText("Gewonnen", { exact: true }).click();
    await page.getByRole("button", { name: "Gewonnen" }).waitFor();
    await page.getByRole("button", { name: "Priorität" }).click();
    await page.getByRole("dialog", { name: "Nach Priorität filtern" }).getByText("Hoch", { exact: true }).click();
    await rows().first().waitFor();
    await expect.poll(async () => (await rows().allTextContents()).every((text) => text.includes("Hoch"))).toBe(true);
    const { count } = await backend
      .from("leads")
      .select("id", { count: "exact", head: true })
      .eq("workspace_id", NORD)
      .is("deleted_at", null)
      .eq("status", "WON")
      .eq("priority", "HIGH");
    expect(count).toBeGreaterThan(0);

    // Clearing one chip keeps the other.
    await page.getByRole("button", { name: "Gewonnen" }).click();
    await page.getByRole("dialog", { name: "Nach Status filtern" }).getByText("Alle", { exact: true }).click();
    await page.getByRole("button", { name: "Status" }).waitFor();
    await page.getByRole("button", { name: "Hoch" }).waitFor();

    await page.getByRole("textbox", { name: "Unternehmen suchen" }).fill("Hansa Sportpark");
    await expect.poll(async () => (await rows().allTextContents()).map((t) => t.includes("Hansa Sportpark"))).toEqual([true]);

    // The board and the dashboard, and back: search, scope and filters are kept.
    await page.getByRole("button", { name: "Pipeline" }).click();
    await page.getByRole("region", { name: "Verhandlung" }).waitFor();
    await page.getByRole("button", { name: "Auswertung" }).click();
    await page.getByText("Offener Pipeline-Wert").waitFor();
    await page.getByText("Leads nach Quelle").waitFor();
    await page.getByRole("button", { name: "Liste" }).click();
    expect(await page.getByRole("textbox", { name: "Unternehmen suchen" }).inputValue()).toBe("Hansa Sportpark");
    await page.getByRole("button", { name: "Hoch" }).waitFor();
    await expect.poll(async () => (await rows().allTextContents()).map((t) => t.includes("Hansa Sportpark"))).toEqual([true]);
  });

  describe("in a workspace of this file's own", () => {
    let sellerBrowser: BrowserSession;
    let seller: Page;
    let sellerDb: SupabaseClient;

    /** A company of this run with one lead in the file's own workspace. */
    async function ownLead(db: SupabaseClient, name: string): Promise<string> {
      const { data: companyId, error } = await db.rpc("create_company", { p_workspace_id: OWN_WORKSPACE, p_name: name });
      if (error) throw error;
      const lead = await db.rpc("create_lead", { p_workspace_id: OWN_WORKSPACE, p_company_id: companyId });
      if (lead.error) throw lead.error;
      return lead.data as string;
    }

    beforeAll(async () => {
      sellerDb = await signedInBackend(env, own.people.seller);
      // Two leads to start with, so the list and the board are not empty.
      for (const name of [`Vorrat A ${tag}`, `Vorrat B ${tag}`]) await ownLead(sellerDb, name);
      sellerBrowser = await openBrowser();
      seller = await openSignedIn(sellerBrowser, env.pageOrigin, own.people.seller);
    });

    afterAll(async () => {
      await sellerBrowser?.close();
    });

    it("creates a lead with a new company from inside the form; it shows in 'Meine' and the pipeline's count", async () => {
      await openCrm(seller);
      const subtitle = seller.getByText(/^\d+ Leads? in der Pipeline$/);
      await expect.poll(async () => parseInt((await subtitle.textContent())!, 10)).toBe(2);
      await seller.getByRole("button", { name: "Neuer Lead" }).click();
      const form = seller.getByRole("dialog", { name: "Lead anlegen" });
      await form.getByRole("button", { name: "Neues Unternehmen" }).click();
      const company = seller.getByRole("dialog", { name: "Unternehmen anlegen" });
      const name = `Leadprobe ${tag} GmbH`;
      await company.getByLabel("Name").fill(name);
      await company.getByRole("button", { name: "Weiter" }).click();
      const candidates = seller.getByRole("dialog", { name: "Möglicherweise schon vorhanden" });
      await Promise.race([form.getByRole("button", { name: `Unternehmen: ${name}` }).waitFor(), candidates.waitFor()]);
      if (await candidates.isVisible()) await candidates.getByRole("button", { name: "Trotzdem neu anlegen" }).click();
      await form.getByRole("button", { name: `Unternehmen: ${name}` }).waitFor();
      await form.getByRole("button", { name: "Priorität: Mittel" }).click();
      await seller.getByRole("dialog", { name: "Priorität wählen" }).getByText("Dringend", { exact: true }).click();
      await form.getByRole("button", { name: "Lead anlegen" }).click();
      await seller.waitForURL(/\/crm\/lead\/[0-9a-f-]{36}$/);
      const leadId = /\/crm\/lead\/([0-9a-f-]{36})$/.exec(seller.url())![1]!;
      const { data } = await sellerDb.from("leads").select("priority, assigned_to, companies(name)").eq("id", leadId).single();
      const lead = data as unknown as { priority: string; assigned_to: string; companies: { name: string } };
      expect([lead.priority, lead.companies.name]).toEqual(["URGENT", name]);
      expect(lead.assigned_to).toBe(own.people.seller.id);

      await openCrm(seller);
      // A new lead has no score: "Meine" orders by score, so it is found by its name.
      await seller.getByRole("textbox", { name: "Unternehmen suchen" }).fill(name);
      await expect.poll(async () => (await seller.locator("[data-table-row]").allTextContents()).map((t) => t.includes(name))).toEqual([true]);
      // The board counts it in its stage.
      await expect.poll(async () => parseInt((await subtitle.textContent())!, 10)).toBe(3);
    });

    it("shows a lead changed in another session without a reload", async () => {
      const name = `Fernprobe ${tag}`;
      const leadId = await ownLead(sellerDb, name);
      await openCrm(seller);
      await seller.getByRole("button", { name: "Alle" }).click();
      await seller.getByRole("textbox", { name: "Unternehmen suchen" }).fill(name);
      await expect.poll(async () => (await seller.locator("[data-table-row]").allTextContents()).length).toBe(1);
      const other = await signedInBackend(env, own.people.admin);
      const step = `Rückruf ${tag}`;
      const { error } = await other.rpc("set_lead_next_action", { p_lead_id: leadId, p_next_action: step, p_next_action_at: null });
      if (error) throw error;
      await seller.getByText(step).waitFor({ timeout: 20_000 });
    });
  });

  it("shows the read-only member no 'Neuer Lead'", async () => {
    const second = await openBrowser();
    try {
      const viewer = await openSignedIn(second, env.pageOrigin, greta);
      await openCrm(viewer);
      await viewer.locator("[data-table-row], [data-rivo-table]").first().waitFor();
      expect(await viewer.getByRole("button", { name: "Neuer Lead" }).count()).toBe(0);
      await viewer.getByRole("button", { name: "Pipeline" }).click();
      await viewer.getByRole("region", { name: "Verhandlung" }).waitFor();
    } finally {
      await second.close();
    }
  });

  it("shows a workspace without a pipeline its empty state, with the offer to create one for its owner", async () => {
    const third = await openBrowser();
    try {
      // Hanna owns Süd, its only workspace, and may manage its settings.
      const owner = await openSignedIn(third, env.pageOrigin, { email: "hanna@demo.rivo", password: env.demoPassword });
      await openCrm(owner);
      await owner.getByRole("button", { name: "Pipeline" }).click();
      await owner.getByText("Keine Pipeline", { exact: true }).waitFor();
      await owner.getByText("Für diesen Arbeitsbereich gibt es noch keine Pipeline.").waitFor();
      // Offered, not pressed here: other files read Süd without a pipeline.
      await owner.getByRole("button", { name: "Standard-Pipeline anlegen" }).waitFor();
      await owner.getByRole("button", { name: "Auswertung" }).click();
      await owner.getByText("Keine Pipeline", { exact: true }).waitFor();
    } finally {
      await third.close();
    }
  });
});

// The CRM screen end to end against the stand-in with its ~1,000 demo leads: views and scopes,
// filters and search, "Alle" paged to its end, a lead created with a new company from inside the
// form, a change made in another session showing up without a reload, and the states of a workspace
// without a pipeline. A lead a test looks for is its own; what writes more than a lead of its own (a
// lead at the top of "Meine", a stage move seen on the board, the default pipeline created) runs in
// a company of this run.
import type { SupabaseClient } from "@supabase/supabase-js";
import type { Page, Response } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { demoUser, e2eEnv } from "../../support/env";
import { openSignedIn, signedInBackend } from "../../support/signIn";
import { call, createCompanyWithLead } from "../../support/crmRecords";
import { adminSql } from "../../support/privateWorkspace";
import { createPrivateCrm, type PrivateCrm } from "./privateWorkspaces";

const env = e2eEnv();
const ben = demoUser(env, "oneWorkspace");
const anna = demoUser(env, "twoWorkspaces");
const greta = demoUser(env, "readOnly");
const NORD = "20000000-0000-4000-8000-000000000001";
const NEGOTIATION = "51000000-0000-4000-8000-000000000107";
const tag = Date.now().toString(36);

let browser: BrowserSession;
let page: Page;
let backend: SupabaseClient;
let crm: PrivateCrm;

beforeAll(async () => {
  crm = createPrivateCrm(env.backendDir, tag);
  backend = await signedInBackend(env, ben);
  browser = await openBrowser();
  page = await openSignedIn(browser, env.pageOrigin, ben);
});

afterAll(async () => {
  await browser?.close();
});

const rows = (p: Page = page) => p.locator("[data-table-row]");
const firstCompanies = async (n = 3, p: Page = page) => (await rows(p).allTextContents()).slice(0, n);

/** Company names of Nord's live leads in the list's order (score descending, no score last, then id). */
async function companiesInOrder(from: number, to: number, stageId?: string): Promise<string[]> {
  let query = backend.from("leads").select("id, companies(name)").eq("workspace_id", NORD).is("deleted_at", null);
  if (stageId) query = query.eq("pipeline_stage_id", stageId);
  const { data, error } = await query.order("score", { ascending: false, nullsFirst: false }).order("id").range(from, to);
  if (error) throw error;
  return (data as unknown as { companies: { name: string } | null }[]).map((l) => l.companies?.name ?? "Unbekanntes Unternehmen");
}

async function openCrm(p: Page = page) {
  await p.goto(`${env.pageOrigin}/crm`);
  await p.getByRole("heading", { name: "CRM" }).waitFor();
}

describe("the CRM screen", () => {
  it("lists, filters and searches leads in both scopes, and keeps the choices across views", async () => {
    // The lead the search finds: won, of high priority.
    const { company, leadId } = await createCompanyWithLead(backend, `Filterprobe ${tag}`, { priority: "HIGH" });
    await call(backend, "set_lead_status", { p_lead_id: leadId, p_status: "WON", p_reason: null });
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

    await page.getByRole("textbox", { name: "Unternehmen suchen" }).fill(company);
    await expect.poll(async () => (await rows().allTextContents()).map((t) => t.includes(company))).toEqual([true]);

    // The board and the dashboard, and back: search, scope and filters are kept.
    await page.getByRole("button", { name: "Pipeline" }).click();
    await page.getByRole("region", { name: "Verhandlung" }).waitFor();
    await page.getByRole("button", { name: "Auswertung" }).click();
    await page.getByText("Offener Pipeline-Wert").waitFor();
    await page.getByText("Leads nach Quelle").waitFor();
    await page.getByRole("button", { name: "Liste" }).click();
    expect(await page.getByRole("textbox", { name: "Unternehmen suchen" }).inputValue()).toBe(company);
    await page.getByRole("button", { name: "Hoch" }).waitFor();
    await expect.poll(async () => (await rows().allTextContents()).map((t) => t.includes(company))).toEqual([true]);
  });

  it("filters 'Alle' by stage: the stage's leads in the list's order", async () => {
    await openCrm();
    await page.getByRole("button", { name: "Alle" }).click();
    await page.getByRole("button", { name: "Stufe" }).click();
    await page.getByRole("dialog", { name: "Nach Stufe filtern" }).getByText("Verhandlung", { exact: true }).click();
    await page.getByRole("button", { name: "Verhandlung" }).waitFor();
    const expected = await companiesInOrder(0, 2, NEGOTIATION);
    await expect
      .poll(async () => (await firstCompanies()).map((text, i) => text.startsWith(expected[i]!) && text.includes("Verhandlung")), { timeout: 15_000 })
      .toEqual([true, true, true]);
    expect((await rows().allTextContents()).every((text) => text.includes("Verhandlung"))).toBe(true);
  });

  it("pages 'Alle' to its end: as many leads as the workspace has live ones, the last as the database orders them", { timeout: 300_000 }, async () => {
    // Rows per page read, by offset. Pages before the last are full (the list pages on only after a
    // full one); the first may come from the page's persisted cache without a read.
    const pages = new Map<number, number>();
    const countPage = async (response: Response) => {
      const url = new URL(response.url());
      if (url.pathname !== "/rest/v1/leads" || url.searchParams.get("workspace_id") !== `eq.${NORD}` || !url.searchParams.has("offset")) return;
      // Only the unfiltered list's pages.
      if (["pipeline_stage_id", "assigned_to", "priority", "status", "companies.name"].some((key) => url.searchParams.has(key))) return;
      if (response.request().method() !== "GET" || !response.ok()) return;
      const rowsOfPage = ((await response.json().catch(() => [])) as unknown[]).length;
      pages.set(Number(url.searchParams.get("offset")), rowsOfPage);
    };
    page.on("response", countPage);
    try {
      await openCrm();
      await page.getByRole("button", { name: "Alle" }).click();
      await rows().first().waitFor();
      const { count, error } = await backend.from("leads").select("id", { count: "exact", head: true }).eq("workspace_id", NORD).is("deleted_at", null);
      if (error) throw error;
      const lastPage = () => {
        const offset = Math.max(0, ...pages.keys());
        return { offset, rows: pages.get(offset) ?? 0 };
      };
      const body = page.locator("[data-rivo-table] > div > div").first();
      // Scrolling to the end asks for the next page while there is one; the list ends with a short page.
      const deadline = Date.now() + 240_000;
      while (Date.now() < deadline && !(pages.size > 0 && lastPage().rows < 25)) {
        await body.evaluate((el) => el.scrollTo(0, el.scrollHeight));
        await page.waitForTimeout(250);
      }
      expect({ ...lastPage(), shown: lastPage().offset + lastPage().rows }).toEqual({
        offset: Math.floor(count! / 25) * 25,
        rows: count! % 25,
        shown: count,
      });
      const last = await companiesInOrder(count! - 3, count! - 1);
      await expect
        .poll(
          async () => {
            await body.evaluate((el) => el.scrollTo(0, el.scrollHeight));
            return (await rows().allTextContents()).slice(-3).map((text, i) => text.startsWith(last[i]!));
          },
          { timeout: 15_000 },
        )
        .toEqual([true, true, true]);
      // Nothing further is asked for at the end.
      expect(lastPage().offset).toBe(Math.floor(count! / 25) * 25);
    } finally {
      page.off("response", countPage);
    }
  });

  it("creates a lead with a new company from inside the form; it shows in 'Meine' and the pipeline's count", async () => {
    await openCrm();
    const subtitle = page.getByText(/^\d+ Leads in der Pipeline$/);
    const before = parseInt((await subtitle.textContent())!, 10);
    await page.getByRole("button", { name: "Neuer Lead" }).click();
    const form = page.getByRole("dialog", { name: "Lead anlegen" });
    await form.getByRole("button", { name: "Neues Unternehmen" }).click();
    const company = page.getByRole("dialog", { name: "Unternehmen anlegen" });
    const name = `Leadprobe ${tag} GmbH`;
    await company.getByLabel("Name").fill(name);
    await company.getByRole("button", { name: "Weiter" }).click();
    const candidates = page.getByRole("dialog", { name: "Möglicherweise schon vorhanden" });
    await Promise.race([form.getByRole("button", { name: `Unternehmen: ${name}` }).waitFor(), candidates.waitFor()]);
    if (await candidates.isVisible()) await candidates.getByRole("button", { name: "Trotzdem neu anlegen" }).click();
    await form.getByRole("button", { name: `Unternehmen: ${name}` }).waitFor();
    await form.getByRole("button", { name: "Priorität: Mittel" }).click();
    await page.getByRole("dialog", { name: "Priorität wählen" }).getByText("Dringend", { exact: true }).click();
    await form.getByRole("button", { name: "Lead anlegen" }).click();
    await page.waitForURL(/\/crm\/lead\/[0-9a-f-]{36}$/);
    const leadId = /\/crm\/lead\/([0-9a-f-]{36})$/.exec(page.url())![1]!;
    const { data } = await backend.from("leads").select("priority, assigned_to, companies(name)").eq("id", leadId).single();
    const lead = data as unknown as { priority: string; assigned_to: string; companies: { name: string } };
    expect([lead.priority, lead.companies.name]).toEqual(["URGENT", name]);
    expect(lead.assigned_to).toBe("30000000-0000-4000-8000-000000000002");

    await openCrm();
    // A new lead has no score: "Meine" orders by score, so it is found by its name.
    await page.getByRole("textbox", { name: "Unternehmen suchen" }).fill(name);
    await expect.poll(async () => (await rows().allTextContents()).map((t) => t.includes(name))).toEqual([true]);
    // The board counts it in its stage.
    await expect.poll(async () => parseInt((await subtitle.textContent())!, 10)).toBe(before + 1);
  });

  it("shows a lead changed in another session without a reload", async () => {
    const { company, leadId } = await createCompanyWithLead(backend, `Fernprobe ${tag}`);
    await openCrm();
    await page.getByRole("button", { name: "Alle" }).click();
    await page.getByRole("textbox", { name: "Unternehmen suchen" }).fill(company);
    await expect.poll(async () => (await rows().allTextContents()).map((t) => t.includes(company))).toEqual([true]);
    const other = await signedInBackend(env, anna);
    const step = `Rückruf ${tag}`;
    await call(other, "set_lead_next_action", { p_lead_id: leadId, p_next_action: step, p_next_action_at: null });
    await page.getByText(step).waitFor({ timeout: 20_000 });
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

  it("creates a lead for an existing company: at the top of 'Meine' and in its stage's column", async () => {
    const session = await openBrowser();
    try {
      const seller = await openSignedIn(session, env.pageOrigin, { email: crm.seller.email, password: env.demoPassword });
      await openCrm(seller);
      await expect.poll(() => firstCompanies(3, seller), { timeout: 15_000 }).toHaveLength(2);
      await seller.getByRole("button", { name: "Neuer Lead" }).click();
      const form = seller.getByRole("dialog", { name: "Lead anlegen" });
      await form.getByRole("button", { name: "Unternehmen suchen" }).click();
      const picker = seller.getByRole("dialog", { name: "Unternehmen wählen" });
      await picker.getByPlaceholder("Firmenname").fill(crm.existingCompany);
      await picker.getByText(crm.existingCompany, { exact: true }).click();
      await form.getByRole("button", { name: `Unternehmen: ${crm.existingCompany}` }).waitFor();
      await form.getByRole("button", { name: "Lead anlegen" }).click();
      await seller.waitForURL(/\/crm\/lead\/[0-9a-f-]{36}$/);
      const leadId = /\/crm\/lead\/([0-9a-f-]{36})$/.exec(seller.url())![1]!;
      expect(
        adminSql(
          env.backendDir,
          `SELECT c.name, l.assigned_to, s.stage_key, (SELECT count(*) FROM public.leads WHERE company_id = c.id)
             FROM public.leads l JOIN public.companies c ON c.id = l.company_id JOIN public.pipeline_stages s ON s.id = l.pipeline_stage_id
            WHERE l.id = '${leadId}'`,
        ).trim(),
      ).toBe([crm.existingCompany, crm.seller.id, "new", "1"].join("|"));

      // "Meine": the new lead (no score, like the seller's others) comes first by the list's order.
      const older = [...crm.sellerLeads].sort((a, b) => (a.id < b.id ? -1 : 1)).map((l) => l.company);
      await openCrm(seller);
      await expect
        .poll(async () => (await firstCompanies(4, seller)).map((text) => [crm.existingCompany, ...older].find((name) => text.startsWith(name))), {
          timeout: 15_000,
        })
        .toEqual([crm.existingCompany, ...older]);

      // The board: in "Neu", after the lead with a score.
      await seller.getByRole("button", { name: "Pipeline" }).click();
      const cards = seller.getByRole("region", { name: "Neu" }).getByRole("button", { name: /, Score / });
      await expect.poll(() => cards.evaluateAll((list) => list.map((card) => card.getAttribute("aria-label"))), { timeout: 15_000 }).toEqual([
        `${crm.otherLead.company}, Score 55`,
        `${crm.existingCompany}, Score keiner`,
        ...older.map((company) => `${company}, Score keiner`),
      ]);
    } finally {
      await session.close();
    }
  });

  it("draws a board column's cards once the board is scrolled to it", async () => {
    await page.setViewportSize({ width: 1280, height: 800 });
    await openCrm();
    await page.getByRole("button", { name: "Pipeline" }).click();
    const columns = page.getByTestId("pipeline-board").getByRole("region");
    const first = columns.first();
    const last = columns.last();
    await first.getByRole("button", { name: /, Score / }).first().waitFor();
    const drawn = last.getByRole("button", { name: /, Score / }).or(last.getByText("Keine Leads in dieser Stufe"));
    // The last column lies beyond the window's width: nothing drawn in it yet.
    await page.waitForTimeout(1_000);
    expect(await drawn.count()).toBe(0);
    await page.getByTestId("pipeline-board").evaluate((board) => board.scrollTo({ left: board.scrollWidth }));
    await drawn.first().waitFor();
  });

  it("moves a lead to another column of the open board when another session changes its stage", async () => {
    const session = await openBrowser();
    try {
      const seller = await openSignedIn(session, env.pageOrigin, { email: crm.seller.email, password: env.demoPassword });
      await openCrm(seller);
      await seller.getByRole("button", { name: "Pipeline" }).click();
      const moved = crm.sellerLeads[1]!;
      const card = (stage: string) => seller.getByRole("region", { name: stage }).getByRole("button", { name: `${moved.company}, Score keiner` });
      await card("Neu").waitFor();
      await card("Kontaktiert").waitFor({ state: "detached" });

      const other = await signedInBackend(env, { email: crm.seller.email, password: env.demoPassword });
      const { data: stage } = await other.from("pipeline_stages").select("id").eq("workspace_id", crm.testWorkspaceId).eq("stage_key", "contacted").single();
      const { error } = await other.rpc("move_lead_stage", { p_lead_id: moved.id, p_pipeline_stage_id: (stage as { id: string }).id });
      if (error) throw error;
      await card("Kontaktiert").waitFor({ timeout: 20_000 });
      await card("Neu").waitFor({ state: "detached" });
    } finally {
      await session.close();
    }
  });

  it("creates the default pipeline once for the owner of a workspace without one, even pressed twice", async () => {
    const session = await openBrowser();
    try {
      const owner = await openSignedIn(session, env.pageOrigin, { email: crm.suedOwner.email, password: env.demoPassword });
      const calls: string[] = [];
      owner.on("request", (request) => {
        if (new URL(request.url()).pathname === "/rest/v1/rpc/create_default_sales_pipeline") calls.push(request.url());
      });
      await openCrm(owner);
      await owner.getByRole("button", { name: "Vertrieb Süd, Workspace wechseln" }).first().waitFor();
      await owner.getByRole("button", { name: "Pipeline" }).click();
      await owner.getByText("Keine Pipeline", { exact: true }).waitFor();
      await owner.getByRole("button", { name: "Standard-Pipeline anlegen" }).dblclick();
      await owner.getByRole("region", { name: "Neu" }).waitFor();
      await owner.getByRole("region", { name: "Verloren" }).waitFor();
      expect(calls.length).toBeGreaterThanOrEqual(1);
      const stored = () =>
        adminSql(
          env.backendDir,
          `SELECT count(DISTINCT p.id), count(s.id) FROM public.pipelines p LEFT JOIN public.pipeline_stages s ON s.pipeline_id = p.id
            WHERE p.workspace_id = '${crm.suedWorkspaceId}'`,
        ).trim();
      expect(stored()).toBe("1|9");
      // After a reload the board stands on the one stored pipeline.
      await owner.reload();
      await owner.getByRole("button", { name: "Pipeline" }).click();
      await owner.getByRole("region", { name: "Neu" }).waitFor();
      expect(await owner.getByRole("button", { name: "Standard-Pipeline anlegen" }).count()).toBe(0);
      expect(stored()).toBe("1|9");
    } finally {
      await session.close();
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
      // Offered, not pressed here: other files read the demo's Süd without a pipeline (the test
      // above presses it in a Süd of its own).
      await owner.getByRole("button", { name: "Standard-Pipeline anlegen" }).waitFor();
      await owner.getByRole("button", { name: "Auswertung" }).click();
      await owner.getByText("Keine Pipeline", { exact: true }).waitFor();
    } finally {
      await third.close();
    }
  });
});

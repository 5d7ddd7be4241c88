// The CRM's data layer in Chromium against the stand-in's demo CRM: the page's own data functions
// and hooks read the right rows, another session's lead change refreshes an open list through the
// change feed, channels come and go with their screens, a signed document address works for its
// lifetime and no longer, and the persisted cache keeps read data but never a write's input. The
// lists are read over the demo's thousand leads as they stand; every row a test looks for by name
// or id is one this file made.
import { createClient, type SupabaseClient } from "@supabase/supabase-js";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type {} from "./harness";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { demoUser, e2eEnv } from "../../support/env";
import { startClockGateway } from "../../support/privateGateway";
import { call, createCompany, createCompanyWithLead, createContact, createLead, NORD } from "../../support/crmRecords";

const env = e2eEnv();
const anna = demoUser(env, "twoWorkspaces");
const ben = demoUser(env, "oneWorkspace");
const SUED = "20000000-0000-4000-8000-000000000002";
const ANNA_ID = "30000000-0000-4000-8000-000000000001";
const PAGE_SIZE = 25;
const tag = Date.now().toString(36);

let browser: BrowserSession;
let page: Page;
let annaDb: SupabaseClient;
let benDb: SupabaseClient;
/** Every REST read the page sent. */
const reads: URL[] = [];

async function signedIn(user: { email: string; password: string }): Promise<SupabaseClient> {
  const client = createClient(env.backendUrl, env.backendClientKey, { auth: { persistSession: false, autoRefreshToken: false } });
  const { error } = await client.auth.signInWithPassword(user);
  if (error) throw error;
  return client;
}

async function count(query: PromiseLike<{ count: number | null; error: unknown }>): Promise<number> {
  const { count: n, error } = await query;
  if (error) throw error;
  return n ?? 0;
}

const liveNordLeads = (client: SupabaseClient) =>
  client.from("leads").select("id", { count: "exact", head: true }).eq("workspace_id", NORD).is("deleted_at", null);

/** The rows this file made, in Nord, as anna. */
interface Own {
  /** A lead in "Negotiation" worth 12,500 € with its company, primary contact, more than a page of history and two documents. */
  lead: string;
  company: string;
  companyName: string;
  contactName: string;
  pdfBytes: number;
  documentNames: string[];
  /** Anna's won lead. */
  wonLead: string;
  wonCompany: string;
  deletedLead: string;
}
let own: Own;

async function upload(path: string, body: string, type: string): Promise<void> {
  const { error } = await annaDb.storage.from("capture-uploads").upload(path, new Blob([body], { type }));
  if (error) throw error;
}

async function createOwnRows(): Promise<Own> {
  const companyName = `Sportpark ${tag} GmbH`;
  const company = await createCompany(annaDb, companyName, { city: "Kiel" });
  const contactName = `Janne ${tag} Jensen`;
  const lead = await createLead(annaDb, company, { contactId: await createContact(annaDb, contactName, { companyId: company }) });
  await call(annaDb, "set_lead_value", { p_lead_id: lead, p_potential_value: 12500 });
  const { data: stage, error } = await annaDb.from("pipeline_stages").select("id").eq("workspace_id", NORD).eq("stage_key", "negotiation").single();
  if (error) throw error;
  await call(annaDb, "move_lead_stage", { p_lead_id: lead, p_pipeline_stage_id: (stage as { id: string }).id });
  for (let i = 1; i <= PAGE_SIZE; i += 1) await call(annaDb, "add_lead_note", { p_lead_id: lead, p_note: `Notiz ${i} ${tag}` });
  // Two documents in anna's folder, registered one after the other.
  const folder = `${NORD}/${ANNA_ID}/e2e-${tag}`;
  const pdf = { path: `${folder}/angebot.pdf`, body: `%PDF-1.4\n% Angebot Bandenwerbung ${tag}\n%%EOF\n` };
  const documentNames = [`Angebot ${tag}.pdf`, `Gesprächsnotiz ${tag}.txt`];
  await upload(pdf.path, pdf.body, "application/pdf");
  await call(annaDb, "register_document", {
    p_workspace_id: NORD, p_storage_path: pdf.path, p_file_name: documentNames[0], p_mime_type: "application/pdf", p_size_bytes: Buffer.byteLength(pdf.body), p_lead_id: lead,
  });
  await upload(`${folder}/notiz.txt`, "Hallenbegehung", "text/plain");
  await call(annaDb, "register_document", { p_workspace_id: NORD, p_storage_path: `${folder}/notiz.txt`, p_file_name: documentNames[1], p_mime_type: "text/plain", p_lead_id: lead });

  const won = await createCompanyWithLead(annaDb, `Gewinnprobe ${tag}`);
  await call(annaDb, "assign_lead", { p_lead_id: won.leadId, p_user_id: ANNA_ID });
  await call(annaDb, "set_lead_status", { p_lead_id: won.leadId, p_status: "WON", p_reason: null });
  const deleted = await createCompanyWithLead(annaDb, `Entfernt ${tag}`);
  await call(annaDb, "soft_delete_lead", { p_lead_id: deleted.leadId });
  // The literal searches' companies, each beside one that an unescaped sign would match as well.
  for (const name of [`Rabatt ${tag} 100% Halle`, `Rabatt ${tag} 1000 Halle`, `Sport_Events ${tag}`, `SportXEvents ${tag}`]) await createCompany(annaDb, name);
  return {
    lead, company, companyName, contactName, pdfBytes: Buffer.byteLength(pdf.body), documentNames,
    wonLead: won.leadId, wonCompany: won.company, deletedLead: deleted.leadId,
  };
}

beforeAll(async () => {
  [annaDb, benDb] = await Promise.all([signedIn(anna), signedIn(ben)]);
  own = await createOwnRows();
  browser = await openBrowser();
  page = await browser.context.newPage();
  page.on("request", (request) => {
    if (request.url().includes("/rest/v1/") && !request.url().includes("/rpc/")) reads.push(new URL(request.url()));
  });
  await page.goto(`${env.pageOrigin}/e2e/browser/crm/harness.html`);
  await page.waitForFunction(() => Boolean(window.crmHarness));
  await page.evaluate(({ email, password }) => window.crmHarness.signIn(email, password), anna);
});

afterAll(async () => {
  await browser?.close();
});

describe("reads", () => {
  it("the 'Alle' list pages through every live lead by score, nulls last, without repeats", async () => {
    const pages = await page.evaluate(async (workspaceId) => {
      const { crm } = window.crmHarness;
      const all = [];
      for (let p = 0; ; p += 1) {
        const rows = await crm.fetchWorkspaceLeads({ workspaceId, page: p, filters: {} });
        all.push(rows);
        if (rows.length < 25) return all;
      }
    }, NORD);
    const rows = pages.flat();
    expect(pages.slice(0, -1).every((p) => p.length === PAGE_SIZE)).toBe(true);
    expect(rows.length).toBe(await count(liveNordLeads(annaDb)));
    expect(new Set(rows.map((r) => r.id)).size).toBe(rows.length);
    const scores = rows.map((r) => r.score);
    const firstNull = scores.indexOf(null);
    expect(firstNull).toBeGreaterThan(0);
    expect(scores.slice(firstNull).every((s) => s === null)).toBe(true);
    const scored = scores.slice(0, firstNull) as number[];
    expect(scored.every((s, i) => i === 0 || scored[i - 1]! >= s)).toBe(true);
    const { data: deleted } = await annaDb.from("leads").select("id").eq("workspace_id", NORD).not("deleted_at", "is", null);
    expect(deleted!.map((d) => d.id)).toContain(own.deletedLead);
    expect(rows.some((r) => deleted!.some((d) => d.id === r.id))).toBe(false);
    expect(Object.keys(rows[0]!).sort()).toEqual(
      ["assigned_to", "companies", "company_id", "created_at", "id", "next_action", "next_action_at", "pipeline_stage_id", "pipeline_stages", "priority", "score", "status"].sort(),
    );
    // Every paged read ended its order with the id.
    const paged = reads.filter((url) => url.searchParams.has("offset") && url.searchParams.has("order"));
    expect(paged.length).toBeGreaterThanOrEqual(pages.length);
    expect(paged.every((url) => url.searchParams.get("order")!.endsWith(",id.asc"))).toBe(true);
  });

  it("'Meine' holds exactly the signed-in user's live leads; searches and filters narrow the lists", async () => {
    const result = await page.evaluate(async ([workspaceId, search]) => {
      const { crm } = window.crmHarness;
      const mine = [];
      for (let p = 0; ; p += 1) {
        const { rows, rawCount } = await crm.fetchMyLeads({ workspaceId, page: p });
        mine.push(...rows);
        if (rawCount < 25) break;
      }
      return {
        mine,
        searched: await crm.fetchWorkspaceLeads({ workspaceId, page: 0, filters: { search } }),
        myWon: (await crm.fetchMyLeads({ workspaceId, page: 0, filters: { status: "WON" } })).rows,
      };
    }, [NORD, tag] as const);
    const annas = await count(liveNordLeads(annaDb).eq("assigned_to", ANNA_ID));
    expect(result.mine).toHaveLength(annas);
    expect(result.mine.every((r) => r.assigned_to === ANNA_ID && (r.companies === null || r.companies.league === null))).toBe(true);
    expect(result.searched.map((r) => r.id).sort()).toEqual([own.lead, own.wonLead].sort());
    expect(result.mine.map((r) => r.id)).toContain(own.wonLead);
    expect(result.myWon.map((r) => r.id)).toContain(own.wonLead);
    expect(result.myWon.every((r) => r.status === "WON" && r.assigned_to === ANNA_ID)).toBe(true);
  });

  it("searches match the typed text literally, also signs of the filter grammar", async () => {
    const names = await page.evaluate(async ([workspaceId, tag]) => {
      const { crm } = window.crmHarness;
      const companies = async (search: string) => (await crm.fetchCompanies({ workspaceId, page: 0, search })).map((c) => c.name);
      return {
        percent: await companies(`${tag} 100%`),
        underscore: await companies(`sport_events ${tag}`),
        wildcardLike: await companies(`sportpark_${tag}`),
        grammar: await companies("e. V.), (or"),
        star: await companies("*"),
        picker: (await crm.searchLeadsForPicker({ workspaceId, search: `sportpark ${tag}` })).map((l) => l.companies?.name),
        pickerLiteral: (await crm.searchLeadsForPicker({ workspaceId, search: `sportpark_${tag}` })).map((l) => l.companies?.name),
        contacts: (await crm.fetchContacts({ workspaceId, page: 0, search: `janne ${tag} jen` })).map((c) => c.full_name),
      };
    }, [NORD, tag] as const);
    expect(names).toEqual({
      percent: [`Rabatt ${tag} 100% Halle`],
      underscore: [`Sport_Events ${tag}`],
      wildcardLike: [],
      grammar: [],
      star: [],
      picker: [own.companyName],
      pickerLiteral: [],
      contacts: [own.contactName],
    });
  });

  it("the figures: hottest, follow-ups with their exact count, lead count, sources, new this week", async () => {
    const figures = await page.evaluate(async (workspaceId) => {
      const { crm } = window.crmHarness;
      const now = new Date();
      return {
        now: now.toISOString(),
        weekStart: crm.startOfWeek(now).toISOString(),
        hottest: await crm.fetchHottestLeads(workspaceId),
        alerts: await crm.fetchFollowUpAlerts(workspaceId, now),
        followUps: await crm.fetchFollowUpCount(workspaceId, now),
        leads: await crm.fetchLeadCount(workspaceId),
        sources: await crm.fetchLeadSourceBreakdown(workspaceId),
        newThisWeek: await crm.fetchNewLeadsThisWeekCount(workspaceId, now),
      };
    }, NORD);
    const active = () => liveNordLeads(annaDb).eq("status", "ACTIVE");
    const { data: top } = await annaDb.from("leads").select("score").eq("workspace_id", NORD).is("deleted_at", null)
      .eq("status", "ACTIVE").not("score", "is", null).order("score", { ascending: false }).limit(1);
    expect(figures.hottest).toHaveLength(5);
    expect(figures.hottest[0]!.score).toBe(top![0]!.score);
    expect(figures.hottest.every((l, i) => l.status === "ACTIVE" && l.score !== null && (i === 0 || figures.hottest[i - 1]!.score! >= l.score))).toBe(true);

    const undated = await count(active().is("next_action_at", null));
    const overdue = await count(active().lt("next_action_at", figures.now));
    expect(figures.followUps).toBe(undated + overdue);
    expect(figures.followUps).toBeGreaterThan(50);
    expect(figures.alerts).toHaveLength(50);
    const dated = figures.alerts.slice(Math.min(undated, 50));
    expect(figures.alerts.slice(0, Math.min(undated, 50)).every((l) => l.next_action_at === null)).toBe(true);
    expect(dated.every((l, i) => l.next_action_at! < figures.now && (i === 0 || dated[i - 1]!.next_action_at! <= l.next_action_at!))).toBe(true);

    expect(figures.leads).toBe(await count(liveNordLeads(annaDb)));
    expect(figures.sources.reduce((sum, s) => sum + s.count, 0)).toBe(figures.leads);
    expect(figures.sources.every((s, i) => i === 0 || figures.sources[i - 1]!.count >= s.count)).toBe(true);
    expect(figures.sources.some((s) => s.sourceType === null)).toBe(true);
    expect(figures.newThisWeek).toBe(await count(liveNordLeads(annaDb).gte("created_at", figures.weekStart)));
  });

  it("pipelines: Nord's stages in order with an overview row each, Süd has none", async () => {
    const result = await page.evaluate(async ([nord, sued]) => {
      const { crm } = window.crmHarness;
      const pipeline = await crm.fetchDefaultPipeline(nord);
      return {
        pipeline,
        overview: pipeline ? await crm.fetchPipelineOverview(pipeline.id) : [],
        sued: await crm.fetchDefaultPipeline(sued),
      };
    }, [NORD, SUED] as const);
    const stages = result.pipeline!.pipeline_stages;
    expect(stages.map((s) => s.name)).toEqual(["New", "Researched", "Ready for contact", "Contacted", "Meeting scheduled", "Proposal sent", "Negotiation", "Won", "Lost"]);
    expect(result.overview.map((r) => r.stage_id)).toEqual(stages.map((s) => s.id));
    // Leads without a stage (a lead made from an e-mail, say) belong to no stage's row.
    const staged = liveNordLeads(annaDb).in("pipeline_stage_id", stages.map((s) => s.id));
    expect(result.overview.reduce((sum, r) => sum + Number(r.lead_count ?? 0), 0)).toBe(await count(staged));
    expect(result.sued).toBeNull();
  });

  it("one lead, company and contact with their embeds, the timeline by pages, the documents", async () => {
    const result = await page.evaluate(async ([leadId, companyId]) => {
      const { crm } = window.crmHarness;
      const lead = await crm.fetchLead(leadId);
      return {
        lead,
        company: await crm.fetchCompany(companyId),
        companyContacts: await crm.fetchCompanyContacts(companyId),
        companyLeads: await crm.fetchCompanyLeads(companyId),
        contact: lead.primary_contact_id ? await crm.fetchContact(lead.primary_contact_id) : null,
        timeline: [await crm.fetchLeadActivities({ leadId, page: 0 }), await crm.fetchLeadActivities({ leadId, page: 1 })],
        documents: await crm.fetchLeadDocuments(leadId),
      };
    }, [own.lead, own.company] as const);
    expect(result.lead).toMatchObject({
      id: own.lead,
      potential_value: 12500,
      companies: { id: own.company, name: own.companyName },
      contacts: { full_name: own.contactName },
      pipeline_stages: { name: "Negotiation", is_won: false, is_lost: false },
      pipelines: { name: "Vertriebspipeline" },
    });
    expect(result.company.name).toBe(own.companyName);
    expect(result.companyContacts.map((c) => c.full_name)).toEqual([own.contactName]);
    expect(result.companyLeads.map((l) => l.id)).toEqual([own.lead]);
    expect(result.contact).toMatchObject({ full_name: own.contactName, companies: { id: own.company, name: own.companyName } });
    const [first, second] = result.timeline;
    expect(first).toHaveLength(PAGE_SIZE);
    expect(second!.length).toBeGreaterThan(0);
    const entries = [...first!, ...second!];
    expect(new Set(entries.map((e) => e.id)).size).toBe(entries.length);
    expect(entries.every((e, i) => i === 0 || entries[i - 1]!.occurred_at >= e.occurred_at)).toBe(true);
    expect(result.documents.map((d) => d.file_name)).toEqual([...own.documentNames].reverse());
    expect(result.documents[0]!.created_at >= result.documents[1]!.created_at).toBe(true);
  });

  it("a deleted lead still opens by its id; an unknown one fails", async () => {
    const result = await page.evaluate(async (leadId) => {
      const { crm } = window.crmHarness;
      const lead = await crm.fetchLead(leadId);
      const unknown = await crm.fetchLead("42000000-0000-4000-8000-00000000ffff").then(
        () => "found",
        (error: Error) => error.name,
      );
      return { deletedAt: lead.deleted_at, unknown };
    }, own.deletedLead);
    expect(result.deletedAt).not.toBeNull();
    expect(result.unknown).toBe("BackendError");
  });
});

describe("live refresh", () => {
  it("another session's change of a lead refreshes the open list within a second", async () => {
    // The list searched for this file's won lead, whose score ben sets.
    await page.evaluate(
      ([workspaceId, search]) => window.crmHarness.mount((m) => ({ ...m, leadLists: [{ key: "list", workspaceId, filters: { search } }] })),
      [NORD, own.wonCompany] as const,
    );
    const list = page.getByTestId(`leads-${NORD}`);
    await list.locator(`li[data-id="${own.wonLead}"][data-score="null"]`).waitFor();
    await page.waitForFunction(() => window.crmHarness.backendClient.getChannels().every((c) => c.state === "joined"));
    await call(benDb, "set_lead_score", { p_lead_id: own.wonLead, p_score: 77, p_reason: "Live-Test" });
    const written = Date.now();
    await page.waitForFunction((id) => document.querySelector(`li[data-id="${id}"]`)?.getAttribute("data-score") === "77", own.wonLead, { timeout: 5_000 });
    expect(Date.now() - written).toBeLessThanOrEqual(1_000);
    await page.evaluate(() => window.crmHarness.mount((m) => ({ ...m, leadLists: [] })));
  });

  it("channels are named with one running number, removed on unmount and replaced on an id change", async () => {
    const topics = () => page.evaluate(() => window.crmHarness.channels().sort());
    const waitForTopics = (n: number) => page.waitForFunction((k) => window.crmHarness.channels().length === k, n);
    await waitForTopics(0);
    await page.evaluate(
      ([workspaceId, leadId]) =>
        window.crmHarness.mount((m) => ({
          ...m,
          leadFeeds: [
            { key: "a", workspaceId },
            { key: "b", workspaceId },
          ],
          activityFeeds: [{ key: "t", leadId }],
        })),
      [NORD, own.lead] as const,
    );
    await waitForTopics(3);
    const opened = await topics();
    const numbers = opened.map((topic) => Number(topic.split("-").pop()));
    expect(new Set(numbers).size).toBe(3);
    expect(opened.filter((t) => t.startsWith(`realtime:crm-leads-${NORD}-`))).toHaveLength(2);
    expect(opened.filter((t) => t.startsWith(`realtime:crm-lead-activities-${own.lead}-`))).toHaveLength(1);

    // One of the two screens on the same workspace goes: only its own channel is removed.
    await page.evaluate(() => window.crmHarness.mount((m) => ({ ...m, leadFeeds: m.leadFeeds.slice(1) })));
    await waitForTopics(2);
    const afterUnmount = await topics();
    expect(afterUnmount.filter((t) => t.startsWith("realtime:crm-leads-"))).toHaveLength(1);
    expect(opened).toEqual(expect.arrayContaining(afterUnmount));

    // The timeline's lead changes: the old channel goes, a new one with a higher number comes.
    const otherLead = own.wonLead;
    await page.evaluate((leadId) => window.crmHarness.mount((m) => ({ ...m, activityFeeds: [{ key: "t", leadId }] })), otherLead);
    await page.waitForFunction((id) => window.crmHarness.channels().some((t) => t.includes(id)), otherLead);
    await waitForTopics(2);
    const replaced = (await topics()).find((t) => t.includes(otherLead))!;
    expect(await topics()).not.toContain(opened.find((t) => t.includes(own.lead)));
    expect(Number(replaced.split("-").pop())).toBeGreaterThan(Math.max(...numbers));

    await page.evaluate(() => window.crmHarness.mount((m) => ({ ...m, leadFeeds: [], activityFeeds: [] })));
    await waitForTopics(0);
  });
});

describe("documents", () => {
  it("a signed address serves the file for 600 seconds and is refused after them", async () => {
    const address = await page.evaluate(async (leadId) => {
      const { crm } = window.crmHarness;
      const documents = await crm.fetchLeadDocuments(leadId);
      const pdf = documents.find((d) => d.mime_type === "application/pdf")!;
      return crm.createDocumentUrl(pdf.storage_path);
    }, own.lead);
    const served = await fetch(address);
    expect(served.status).toBe(200);
    expect((await served.arrayBuffer()).byteLength).toBe(own.pdfBytes);

    // The same address at a gateway on the same stand-in whose clock moves on.
    const gateway = await startClockGateway(env.backendDir, env.backendClientKey);
    try {
      const later = address.replace(env.backendUrl, gateway.base);
      await gateway.moveClock(590);
      expect((await fetch(later)).status).toBe(200);
      await gateway.moveClock(11);
      const refused = await fetch(later);
      expect(refused.status).toBeGreaterThanOrEqual(400);
      expect(refused.status).toBeLessThan(500);
    } finally {
      await gateway.stop();
    }
  });
});

describe("formats in the browser", () => {
  it("formatEuro gives the exact characters of the samples in Chromium", async () => {
    expect(await page.evaluate(() => window.crmHarness.euroMismatches())).toEqual([]);
  });
});

describe("the persisted cache", () => {
  it("holds the CRM's read data but never the input of a write", async () => {
    const secret = `Vertraulich-${Date.now()}`;
    await page.evaluate(() => window.crmHarness.mount((m) => ({ ...m, noteWriter: { leadId: "42000000-0000-4000-8000-00000000ffff" } })));
    const writtenBefore = await page.evaluate(() => Date.now());
    await page.getByLabel("Notiz").fill(secret);
    await page.getByRole("button", { name: "Notiz speichern" }).click();
    await page.getByTestId("note-state").filter({ hasText: "error:Dieser Lead wurde nicht gefunden — er wurde eventuell bereits entfernt." }).waitFor();
    await page.waitForFunction((since) => {
      const copy = localStorage.getItem("rivo-query-cache");
      return copy !== null && (JSON.parse(copy) as { timestamp: number }).timestamp > since;
    }, writtenBefore);
    const copy = (await page.evaluate(() => localStorage.getItem("rivo-query-cache")))!;
    expect(copy).not.toContain(secret);
    const keys = (JSON.parse(copy) as { clientState: { queries: { queryKey: unknown[] }[] } }).clientState.queries.map((q) => q.queryKey);
    // The list the live refresh test read.
    expect(keys).toContainEqual(["crm", NORD, "leads", "all", { search: own.wonCompany }]);
    await page.evaluate(() => window.crmHarness.mount((m) => ({ ...m, noteWriter: null })));
  });
});

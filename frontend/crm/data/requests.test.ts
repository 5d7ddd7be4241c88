// What each CRM data function sends and how it reads the answer, against a recording fetch.
import { afterEach, describe, expect, it } from "vitest";
import { BackendError } from "../../data/backendError";
import { connectivity, OFFLINE_ERROR_MESSAGE } from "../../data/connectivity";
import {
  COMPANY_LEAD_COLUMNS,
  COMPANY_LIST_COLUMNS,
  CONTACT_LIST_COLUMNS,
  checkCompanyDuplicates,
  createCompany,
  fetchCompanies,
  fetchCompany,
  fetchCompanyContacts,
  fetchCompanyLeads,
  fetchContact,
  fetchContacts,
} from "./companies";
import {
  createDocumentUrl,
  fetchLeadDocuments,
  LEAD_DOCUMENT_COLUMNS,
  registerDocument,
  softDeleteDocument,
} from "./documents";
import {
  fetchFollowUpAlerts,
  fetchFollowUpCount,
  fetchHottestLeads,
  fetchLead,
  fetchLeadActivities,
  fetchLeadCount,
  fetchLeadsByStage,
  fetchLeadSourceBreakdown,
  fetchMyLeads,
  fetchNewLeadsThisWeekCount,
  fetchWorkspaceLeads,
  LEAD_DETAIL_COLUMNS,
  LEAD_LIST_COLUMNS,
  MY_LEADS_COLUMNS,
  SEARCHED_LEAD_LIST_COLUMNS,
  searchLeadsForPicker,
} from "./leads";
import { createDefaultSalesPipeline, fetchDefaultPipeline, fetchPipelineOverview } from "./pipelines";
import {
  addLeadNote,
  assignLead,
  createLead,
  deleteCompany,
  deleteContact,
  deleteLeadNote,
  moveLeadStage,
  setLeadNextAction,
  setLeadScore,
  setLeadStatus,
  setLeadValue,
  softDeleteLead,
  updateCompany,
  updateContact,
  updateLeadNote,
} from "./writes";

interface Sent {
  url: URL;
  method: string;
  headers: Headers;
  body: unknown;
}

const original = globalThis.fetch;
afterEach(() => {
  globalThis.fetch = original;
  connectivity.report(true);
});

function answer(respond: (sent: Sent) => Response = () => json([])): Sent[] {
  const sent: Sent[] = [];
  globalThis.fetch = (async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = new URL(typeof input === "string" ? input : input instanceof URL ? input.toString() : input.url);
    const raw = init?.body;
    const request = {
      url,
      method: init?.method ?? "GET",
      headers: new Headers(init?.headers),
      body: typeof raw === "string" ? (JSON.parse(raw) as unknown) : undefined,
    };
    sent.push(request);
    return respond(request);
  }) as typeof fetch;
  return sent;
}

function json(body: unknown, status = 200, headers: Record<string, string> = {}): Response {
  return new Response(JSON.stringify(body), { status, headers: { "Content-Type": "application/json", ...headers } });
}

const columns = (list: string) => list.replace(/\s/g, "");
const NOW = new Date("2026-03-04T10:15:00.000Z");

describe("reads send their source, columns, filters, order and rows", () => {
  it.each([
    {
      name: "companies, page 2, searched literally",
      read: () => fetchCompanies({ workspaceId: "w1", page: 2, search: "100%_x" }),
      path: "companies",
      params: {
        select: columns(COMPANY_LIST_COLUMNS),
        workspace_id: "eq.w1",
        deleted_at: "is.null",
        name: "ilike.%100\\%\\_x%",
        order: "name.asc,id.asc",
        offset: "50",
        limit: "25",
      },
    },
    {
      name: "companies without a search",
      read: () => fetchCompanies({ workspaceId: "w1", page: 0, search: "" }),
      path: "companies",
      params: { select: columns(COMPANY_LIST_COLUMNS), workspace_id: "eq.w1", deleted_at: "is.null", order: "name.asc,id.asc", offset: "0", limit: "25" },
    },
    { name: "one company", read: () => fetchCompany("c1"), path: "companies", params: { select: "*", id: "eq.c1" }, single: true },
    {
      name: "a company's contacts",
      read: () => fetchCompanyContacts("c1"),
      path: "contacts",
      params: { select: "*", company_id: "eq.c1", deleted_at: "is.null", order: "full_name.asc,id.asc" },
    },
    {
      name: "a company's leads",
      read: () => fetchCompanyLeads("c1"),
      path: "leads",
      params: { select: columns(COMPANY_LEAD_COLUMNS), company_id: "eq.c1", deleted_at: "is.null", order: "score.desc.nullslast,id.asc" },
    },
    {
      name: "contacts, searched",
      read: () => fetchContacts({ workspaceId: "w1", page: 1, search: "Jana" }),
      path: "contacts",
      params: {
        select: columns(CONTACT_LIST_COLUMNS),
        workspace_id: "eq.w1",
        deleted_at: "is.null",
        full_name: "ilike.%Jana%",
        order: "full_name.asc,id.asc",
        offset: "25",
        limit: "25",
      },
    },
    { name: "one contact", read: () => fetchContact("k1"), path: "contacts", params: { select: "*,companies(id,name)", id: "eq.k1" }, single: true },
    {
      name: "my leads with every filter (the assignee is not applied)",
      read: () =>
        fetchMyLeads({
          workspaceId: "w1",
          page: 0,
          filters: { stageId: "s1", assigneeId: "u9", priority: "HIGH", status: "ACTIVE", search: "Kiel" },
        }),
      path: "my_leads",
      params: {
        select: columns(MY_LEADS_COLUMNS),
        workspace_id: "eq.w1",
        deleted_at: "is.null",
        pipeline_stage_id: "eq.s1",
        priority: "eq.HIGH",
        status: "eq.ACTIVE",
        company_name: "ilike.%Kiel%",
        order: "score.desc.nullslast,id.asc",
        offset: "0",
        limit: "25",
      },
    },
    {
      name: "all leads without a search: company as outer join",
      read: () => fetchWorkspaceLeads({ workspaceId: "w1", page: 39, filters: { assigneeId: "u1" } }),
      path: "leads",
      params: {
        select: columns(LEAD_LIST_COLUMNS),
        workspace_id: "eq.w1",
        deleted_at: "is.null",
        assigned_to: "eq.u1",
        order: "score.desc.nullslast,id.asc",
        offset: "975",
        limit: "25",
      },
    },
    {
      name: "all leads searched: company as inner join, its name filtered",
      read: () => fetchWorkspaceLeads({ workspaceId: "w1", page: 0, filters: { search: "a,b(c)", stageId: "s1", priority: "LOW", status: "WON" } }),
      path: "leads",
      params: {
        select: columns(SEARCHED_LEAD_LIST_COLUMNS),
        workspace_id: "eq.w1",
        deleted_at: "is.null",
        "companies.name": "ilike.%a,b(c)%",
        pipeline_stage_id: "eq.s1",
        priority: "eq.LOW",
        status: "eq.WON",
        order: "score.desc.nullslast,id.asc",
        offset: "0",
        limit: "25",
      },
    },
    {
      name: "a board column",
      read: () => fetchLeadsByStage({ workspaceId: "w1", stageId: "s2", page: 1 }),
      path: "leads",
      params: {
        select: columns(LEAD_LIST_COLUMNS),
        workspace_id: "eq.w1",
        deleted_at: "is.null",
        pipeline_stage_id: "eq.s2",
        order: "score.desc.nullslast,id.asc",
        offset: "25",
        limit: "25",
      },
    },
    {
      name: "hottest leads",
      read: () => fetchHottestLeads("w1"),
      path: "leads",
      params: {
        select: columns(LEAD_LIST_COLUMNS),
        workspace_id: "eq.w1",
        deleted_at: "is.null",
        status: "eq.ACTIVE",
        score: "not.is.null",
        order: "score.desc.nullslast,id.asc",
        limit: "5",
      },
    },
    {
      name: "follow-up alerts",
      read: () => fetchFollowUpAlerts("w1", NOW),
      path: "leads",
      params: {
        select: columns(LEAD_LIST_COLUMNS),
        workspace_id: "eq.w1",
        deleted_at: "is.null",
        status: "eq.ACTIVE",
        or: "(next_action_at.is.null,next_action_at.lt.2026-03-04T10:15:00.000Z)",
        order: "next_action_at.asc.nullsfirst,id.asc",
        limit: "50",
      },
    },
    {
      name: "the follow-up count: the same filter, counted",
      read: () => fetchFollowUpCount("w1", NOW),
      path: "leads",
      params: {
        select: "id",
        workspace_id: "eq.w1",
        deleted_at: "is.null",
        status: "eq.ACTIVE",
        or: "(next_action_at.is.null,next_action_at.lt.2026-03-04T10:15:00.000Z)",
      },
      count: true,
    },
    { name: "the lead count", read: () => fetchLeadCount("w1"), path: "leads", params: { select: "id", workspace_id: "eq.w1", deleted_at: "is.null" }, count: true },
    {
      name: "new leads this week",
      read: () => fetchNewLeadsThisWeekCount("w1", NOW),
      path: "leads",
      params: {
        select: "id",
        workspace_id: "eq.w1",
        deleted_at: "is.null",
        created_at: `gte.${new Date(2026, 2, 2).toISOString()}`,
      },
      count: true,
    },
    {
      name: "leads by source: a grouped count of all leads",
      read: () => fetchLeadSourceBreakdown("w1"),
      path: "lead_source_counts",
      params: { select: "source_type,lead_count", workspace_id: "eq.w1", order: "lead_count.desc,source_type.asc.nullslast" },
    },
    {
      name: "the lead picker without a search: the company as a plain embed, so leads without one are offered",
      read: () => searchLeadsForPicker({ workspaceId: "w1" }),
      path: "leads",
      params: {
        select: "id,score,company_id,companies(name)",
        workspace_id: "eq.w1",
        deleted_at: "is.null",
        "companies.deleted_at": "is.null",
        order: "score.desc.nullslast,id.asc",
        limit: "20",
      },
    },
    {
      name: "the searched lead picker: the company as an inner join",
      read: () => searchLeadsForPicker({ workspaceId: "w1", search: "C:\\x" }),
      path: "leads",
      params: {
        select: "id,score,company_id,companies!inner(name)",
        workspace_id: "eq.w1",
        deleted_at: "is.null",
        "companies.deleted_at": "is.null",
        "companies.name": "ilike.%C:\\\\x%",
        order: "score.desc.nullslast,id.asc",
        limit: "20",
      },
    },
    { name: "one lead", read: () => fetchLead("l1"), path: "leads", params: { select: columns(LEAD_DETAIL_COLUMNS), id: "eq.l1" }, single: true },
    {
      name: "a lead's timeline",
      read: () => fetchLeadActivities({ leadId: "l1", page: 1 }),
      path: "lead_activities",
      params: { select: "*", lead_id: "eq.l1", order: "occurred_at.desc,id.asc", offset: "25", limit: "25" },
    },
    {
      name: "the default pipeline",
      read: () => fetchDefaultPipeline("w1"),
      path: "pipelines",
      params: { select: "*,pipeline_stages(*)", workspace_id: "eq.w1", is_default: "eq.true", is_active: "eq.true" },
    },
    {
      name: "the pipeline overview",
      read: () => fetchPipelineOverview("p1"),
      path: "pipeline_overview",
      params: { select: "*", pipeline_id: "eq.p1", order: "position.asc" },
    },
    {
      name: "a lead's documents, deleted ones not filtered",
      read: () => fetchLeadDocuments("l1"),
      path: "documents",
      params: { select: columns(LEAD_DOCUMENT_COLUMNS), lead_id: "eq.l1", order: "created_at.desc,id.asc" },
    },
  ])("$name", async ({ read, path, params, single, count }) => {
    const sent = answer(() => (single ? json({ id: "x" }) : json([], 200, { "Content-Range": "*/0" })));
    await read();
    expect(sent).toHaveLength(1);
    const { url, method, headers } = sent[0]!;
    expect(url.pathname).toBe(`/rest/v1/${path}`);
    expect(Object.fromEntries(url.searchParams)).toEqual(params);
    expect(method).toBe(count ? "HEAD" : "GET");
    expect(headers.get("Prefer") ?? "").toBe(count ? "count=exact" : "");
    if (single) expect(headers.get("Accept")).toBe("application/vnd.pgrst.object+json");
  });

  it("counts come from the answer's range; a missing count reads as 0", async () => {
    answer(() => new Response(null, { status: 200, headers: { "Content-Range": "*/57" } }));
    expect(await fetchLeadCount("w1")).toBe(57);
    expect(await fetchFollowUpCount("w1")).toBe(57);
    answer(() => new Response(null, { status: 200 }));
    expect(await fetchNewLeadsThisWeekCount("w1")).toBe(0);
  });

  it("a failed read throws the backend's error with its code", async () => {
    answer(() => json({ message: "relation missing", code: "42P01" }, 404));
    for (const read of [() => fetchCompanies({ workspaceId: "w1", page: 0 }), () => fetchLeadDocuments("l1"), () => fetchLeadCount("w1")]) {
      const error = await read().catch((e: unknown) => e);
      expect(error).toBeInstanceOf(BackendError);
      expect(error).toMatchObject({ message: expect.any(String) });
    }
    const documents = await fetchLeadDocuments("l1").catch((e: unknown) => e);
    expect(documents).toMatchObject({ message: "relation missing", code: "42P01" });
  });
});

describe("answers", () => {
  const myRow = (id: string | null, extra: Record<string, unknown> = {}) => ({
    id,
    score: 80,
    priority: "HIGH",
    status: "ACTIVE",
    next_action: null,
    next_action_at: null,
    assigned_to: "u1",
    company_id: "c1",
    pipeline_stage_id: "s1",
    created_at: "2026-01-01T00:00:00Z",
    company_name: "Hansa",
    company_city: "Hamburg",
    stage_name: "new",
    stage_key: "new",
    ...extra,
  });

  it("the 'Meine' page drops only rows without an id and keeps the count the backend sent", async () => {
    const rows = [
      myRow("a"),
      myRow(null),
      myRow("b", { company_id: null, company_name: null, company_city: null }),
      myRow("c", { stage_name: "", pipeline_stage_id: null, priority: null }),
    ];
    answer(() => json(rows));
    const page = await fetchMyLeads({ workspaceId: "w1", page: 0 });
    expect(page.rawCount).toBe(4);
    expect(page.rows.map((r) => r.id)).toEqual(["a", "b", "c"]);
    expect(page.rows[0]).toEqual({
      id: "a",
      score: 80,
      priority: "HIGH",
      status: "ACTIVE",
      next_action: null,
      next_action_at: null,
      assigned_to: "u1",
      company_id: "c1",
      pipeline_stage_id: "s1",
      created_at: "2026-01-01T00:00:00Z",
      companies: { name: "Hansa", city: "Hamburg", league: null },
      pipeline_stages: { name: "new", stage_key: "new" },
    });
    expect(page.rows[1]!.companies).toBeNull();
    expect(page.rows[2]!.pipeline_stages).toBeNull();
  });

  it("the default pipeline: stages in position order, none is null, two are an error", async () => {
    const pipeline = (id: string) => ({
      id,
      workspace_id: "w1",
      name: "Vertrieb",
      is_default: true,
      is_active: true,
      pipeline_stages: [3, 1, 2].map((position) => ({ id: `s${position}`, position })),
    });
    answer(() => json([pipeline("p1")]));
    expect((await fetchDefaultPipeline("w1"))!.pipeline_stages.map((s) => s.id)).toEqual(["s1", "s2", "s3"]);
    answer(() => json([]));
    expect(await fetchDefaultPipeline("w1")).toBeNull();
    answer(() => json([pipeline("p1"), pipeline("p2")]));
    await expect(fetchDefaultPipeline("w1")).rejects.toMatchObject({ code: "PGRST116" });
  });

  it("the lead picker offers no lead whose company was deleted (a company id without its live company)", async () => {
    answer(() =>
      json([
        { id: "without", score: null, company_id: null, companies: null },
        { id: "deleted", score: 90, company_id: "c-gone", companies: null },
        { id: "live", score: 10, company_id: "c1", companies: { name: "Hansa" } },
      ]),
    );
    expect((await searchLeadsForPicker({ workspaceId: "w1" })).map((row) => row.id)).toEqual(["without", "live"]);
  });

  it("source counts come as numbers, largest first as the backend ordered them", async () => {
    answer(() => json([{ source_type: "referral", lead_count: "412" }, { source_type: null, lead_count: 3 }]));
    expect(await fetchLeadSourceBreakdown("w1")).toEqual([
      { sourceType: "referral", count: 412 },
      { sourceType: null, count: 3 },
    ]);
  });
});

describe("writes call their database function with their parameters", () => {
  it.each([
    {
      run: () => createCompany({ p_workspace_id: "w1", p_name: "Hansa", p_city: undefined, p_website: "hansa.de" }),
      fn: "create_company",
      body: { p_workspace_id: "w1", p_name: "Hansa", p_website: "hansa.de" },
    },
    {
      run: () => checkCompanyDuplicates({ p_workspace_id: "w1", p_name: "Hansa" }),
      fn: "check_company_duplicates",
      body: { p_workspace_id: "w1", p_name: "Hansa" },
    },
    {
      run: () => createLead({ p_workspace_id: "w1", p_company_id: "c1", p_priority: "MEDIUM" }),
      fn: "create_lead",
      body: { p_workspace_id: "w1", p_company_id: "c1", p_priority: "MEDIUM" },
    },
    { run: () => assignLead("l1", "u1"), fn: "assign_lead", body: { p_lead_id: "l1", p_user_id: "u1" } },
    { run: () => moveLeadStage("l1", "s1"), fn: "move_lead_stage", body: { p_lead_id: "l1", p_pipeline_stage_id: "s1" } },
    {
      run: () => setLeadScore({ leadId: "l1", score: 80, reason: "Budget" }),
      fn: "set_lead_score",
      body: { p_lead_id: "l1", p_score: 80, p_reason: "Budget", p_components: null },
    },
    {
      run: () => setLeadNextAction({ leadId: "l1", nextAction: "Anrufen", nextActionAt: null }),
      fn: "set_lead_next_action",
      body: { p_lead_id: "l1", p_next_action: "Anrufen", p_next_action_at: null },
    },
    { run: () => addLeadNote({ leadId: "l1", note: "Text" }), fn: "add_lead_note", body: { p_lead_id: "l1", p_note: "Text" } },
    { run: () => addLeadNote({ leadId: "l1", note: "Text", title: "T" }), fn: "add_lead_note", body: { p_lead_id: "l1", p_note: "Text", p_title: "T" } },
    { run: () => softDeleteLead("l1"), fn: "soft_delete_lead", body: { p_lead_id: "l1" } },
    {
      run: () => updateCompany({ companyId: "c1", name: " Hansa ", city: "  " }),
      fn: "update_company",
      body: { p_company_id: "c1", p_name: "Hansa", p_website: null, p_city: "", p_company_type: null, p_league: null },
    },
    { run: () => deleteCompany("c1"), fn: "soft_delete_company", body: { p_company_id: "c1" } },
    {
      run: () => updateContact({ contactId: "k1", firstName: " Jana ", email: "", isDecisionMaker: false }),
      fn: "update_contact",
      body: {
        p_contact_id: "k1",
        p_first_name: "Jana",
        p_last_name: null,
        p_job_title: null,
        p_business_email: "",
        p_business_phone: null,
        p_is_decision_maker: false,
      },
    },
    { run: () => deleteContact("k1"), fn: "soft_delete_contact", body: { p_contact_id: "k1" } },
    { run: () => setLeadValue("l1", 12500), fn: "set_lead_value", body: { p_lead_id: "l1", p_potential_value: 12500 } },
    { run: () => setLeadValue("l1", null), fn: "set_lead_value", body: { p_lead_id: "l1", p_potential_value: null } },
    { run: () => setLeadStatus("l1", "LOST", "   "), fn: "set_lead_status", body: { p_lead_id: "l1", p_status: "LOST", p_reason: null } },
    { run: () => setLeadStatus("l1", "LOST", " Preis "), fn: "set_lead_status", body: { p_lead_id: "l1", p_status: "LOST", p_reason: "Preis" } },
    { run: () => setLeadStatus("l1", "ACTIVE"), fn: "set_lead_status", body: { p_lead_id: "l1", p_status: "ACTIVE", p_reason: null } },
    {
      run: () => updateLeadNote({ activityId: "a1", title: "  ", body: " Neu " }),
      fn: "update_lead_note",
      body: { p_activity_id: "a1", p_title: "", p_body: "Neu" },
    },
    { run: () => deleteLeadNote("a1"), fn: "delete_lead_note", body: { p_activity_id: "a1" } },
    { run: () => createDefaultSalesPipeline("w1"), fn: "create_default_sales_pipeline", body: { p_workspace_id: "w1" } },
    {
      run: () => registerDocument({ workspaceId: "w1", file: { storagePath: "w1/u1/a.pdf", fileName: "a.pdf", mimeType: "application/pdf" } }),
      fn: "register_document",
      body: {
        p_workspace_id: "w1",
        p_storage_path: "w1/u1/a.pdf",
        p_file_name: "a.pdf",
        p_mime_type: "application/pdf",
        p_size_bytes: null,
        p_lead_id: null,
        p_company_id: null,
        p_calendar_event_id: null,
        p_summary: null,
      },
    },
    { run: () => softDeleteDocument("d1"), fn: "soft_delete_document", body: { p_document_id: "d1" } },
  ])("$fn $body", async ({ run, fn, body }) => {
    const sent = answer(() => json(null));
    await run();
    expect(sent.map((s) => [s.method, s.url.pathname])).toEqual([["POST", `/rest/v1/rpc/${fn}`]]);
    expect(sent[0]!.body).toEqual(body);
  });

  it.each([
    { run: () => moveLeadStage("l1", "s1"), text: "Diese Stufe gehört nicht zur Pipeline dieses Leads." },
    { run: () => createDefaultSalesPipeline("w1"), text: "Diese Stufe gehört nicht zur Pipeline dieses Leads." },
    { run: () => registerDocument({ workspaceId: "w1", file: { storagePath: "p", fileName: "f", mimeType: "m" } }), text: "Dokument konnte nicht abgelegt werden: Diese Stufe gehört nicht zur Pipeline dieses Leads." },
    { run: () => softDeleteDocument("d1"), text: "stage_pipeline_mismatch" },
  ])("a failure reads as its domain says: $text", async ({ run, text }) => {
    answer(() => json({ message: "stage_pipeline_mismatch", code: "P0001" }, 400));
    await expect(run()).rejects.toThrow(text);
  });

  it("offline, a write sends nothing and reports the offline text", async () => {
    const sent = answer(() => json(null));
    connectivity.report(false);
    await expect(assignLead("l1", "u1")).rejects.toThrow(OFFLINE_ERROR_MESSAGE);
    expect(sent).toHaveLength(0);
  });
});

describe("createDocumentUrl", () => {
  it("asks storage for a 600-second address of the object in capture-uploads", async () => {
    const sent = answer(() => json({ signedURL: "/object/sign/capture-uploads/w1/a b.pdf?token=t1" }));
    const url = await createDocumentUrl("w1/a b.pdf");
    expect(sent[0]!.method).toBe("POST");
    expect(sent[0]!.url.pathname).toBe("/storage/v1/object/sign/capture-uploads/w1/a%20b.pdf");
    expect(sent[0]!.body).toEqual({ expiresIn: 600 });
    expect(url).toBe("http://backend.test/storage/v1/object/sign/capture-uploads/w1/a%20b.pdf?token=t1");
  });

  it.each([
    { name: "a refusal", reply: () => json({ statusCode: "404", error: "not_found", message: "Object not found" }, 400) },
    { name: "an answer without an address", reply: () => json({}) },
    { name: "an unreachable backend", reply: (): Response => { throw new TypeError("fetch failed"); } },
  ])("$name reads as the open failure", async ({ reply }) => {
    answer(reply);
    await expect(createDocumentUrl("w1/a.pdf")).rejects.toThrow("Dokument konnte nicht geöffnet werden.");
  });
});

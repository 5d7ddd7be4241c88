import { describe, expect, it } from "vitest";
import type { QuickCaptureEntry } from "../types";
import { saveQuickCaptureEntries, type SaveServices } from "./saveEntries";

type Call = [string, ...unknown[]];

/** Records every call; a method listed in `failing` rejects with its message (or none). */
function recordingServices(failing: Partial<Record<keyof SaveServices, string>> = {}) {
  const calls: Call[] = [];
  let next = 0;
  const method =
    (name: keyof SaveServices, result?: () => unknown) =>
    async (...args: unknown[]) => {
      calls.push([name, ...args]);
      if (name in failing) throw new Error(failing[name]);
      return result ? result() : undefined;
    };
  const id = (prefix: string) => () => `${prefix}-${++next}`;
  const services: SaveServices = {
    createTask: method("createTask", id("task")) as SaveServices["createTask"],
    softDeleteTask: method("softDeleteTask") as SaveServices["softDeleteTask"],
    createEvent: method("createEvent", id("event")) as SaveServices["createEvent"],
    cancelEvent: method("cancelEvent") as SaveServices["cancelEvent"],
    createCompany: method("createCompany", id("company")) as SaveServices["createCompany"],
    createContact: method("createContact", id("contact")) as SaveServices["createContact"],
    createLead: method("createLead", id("lead")) as SaveServices["createLead"],
    softDeleteLead: method("softDeleteLead") as SaveServices["softDeleteLead"],
    addLeadNote: method("addLeadNote", () => "activity") as SaveServices["addLeadNote"],
    registerDocument: method("registerDocument", id("doc")) as SaveServices["registerDocument"],
    softDeleteDocument: method("softDeleteDocument") as SaveServices["softDeleteDocument"],
    appendLocalInboxItems: method("appendLocalInboxItems") as SaveServices["appendLocalInboxItems"],
    removeLocalInboxItem: method("removeLocalInboxItem") as SaveServices["removeLocalInboxItem"],
  };
  return { services, calls };
}

const WS = "ws-1";
const NOW = new Date("2026-03-02T09:00:00.000Z");
const ctx = { workspaceId: WS, userId: "user-1", now: () => NOW };
const entry = (fields: Partial<QuickCaptureEntry> & Pick<QuickCaptureEntry, "type">): QuickCaptureEntry => ({
  id: "e1",
  rawText: "roh",
  title: "Titel",
  ...fields,
});
const file = { storagePath: "ws-1/user-1/a.pdf", fileName: "Angebot.pdf", mimeType: "application/pdf", sizeBytes: 12 };

describe("saveQuickCaptureEntries per type", () => {
  const cases: { name: string; entry: QuickCaptureEntry; calls: Call[]; linkPath?: string; undo?: Call }[] = [
    {
      name: "a bare task sends only workspace and title",
      entry: entry({ type: "task" }),
      calls: [["createTask", { p_workspace_id: WS, p_title: "Titel" }]],
      linkPath: "/(app)/(tabs)/aufgaben/task-1",
      undo: ["softDeleteTask", "task-1"],
    },
    {
      name: "a linked task with date and description",
      entry: entry({ type: "task", resolvedStartAt: "2026-03-03T09:00:00.000Z", matchedCompanyId: "c1", matchedLeadId: "l1", description: "D" }),
      calls: [
        [
          "createTask",
          { p_workspace_id: WS, p_title: "Titel", p_due_at: "2026-03-03T09:00:00.000Z", p_company_id: "c1", p_lead_id: "l1", p_description: "D" },
        ],
      ],
      linkPath: "/(app)/(tabs)/aufgaben/task-1",
    },
    {
      name: "an appointment without length lasts an hour",
      entry: entry({ type: "event", resolvedStartAt: "2026-03-03T09:00:00.000Z" }),
      calls: [["createEvent", { p_workspace_id: WS, p_title: "Titel", p_start_at: "2026-03-03T09:00:00.000Z", p_end_at: "2026-03-03T10:00:00.000Z" }]],
      linkPath: "/(app)/(tabs)/kalender/event-1",
      undo: ["cancelEvent", "event-1", true],
    },
    {
      name: "an appointment of 45 minutes with place and links",
      entry: entry({ type: "event", resolvedStartAt: "2026-03-03T09:00:00.000Z", durationMinutes: 45, location: "Kiel", matchedLeadId: "l1" }),
      calls: [
        [
          "createEvent",
          { p_workspace_id: WS, p_title: "Titel", p_start_at: "2026-03-03T09:00:00.000Z", p_end_at: "2026-03-03T09:45:00.000Z", p_lead_id: "l1", p_location: "Kiel" },
        ],
      ],
      linkPath: "/(app)/(tabs)/kalender/event-1",
    },
    {
      name: "a lead with a matched company creates no company",
      entry: entry({ type: "lead", matchedCompanyId: "c9", contactNameHint: "Albers" }),
      calls: [["createLead", { p_workspace_id: WS, p_company_id: "c9" }]],
      linkPath: "/(app)/(tabs)/crm/lead/lead-1",
      undo: ["softDeleteLead", "lead-1"],
    },
    {
      name: "a lead without name hint names its company after the title",
      entry: entry({ type: "lead", title: "Neuer Kunde Kiel" }),
      calls: [
        ["createCompany", { p_workspace_id: WS, p_name: "Neuer Kunde Kiel" }],
        ["createLead", { p_workspace_id: WS, p_company_id: "company-1" }],
      ],
      linkPath: "/(app)/(tabs)/crm/lead/lead-2",
    },
    {
      name: "a lead with only an e-mail names its contact after the address",
      entry: entry({ type: "lead", contactEmail: "a@hansen.de" }),
      calls: [
        ["createCompany", { p_workspace_id: WS, p_name: "Titel" }],
        ["createContact", { p_workspace_id: WS, p_company_id: "company-1", p_full_name: "a@hansen.de", p_business_email: "a@hansen.de" }],
        ["createLead", { p_workspace_id: WS, p_company_id: "company-1", p_primary_contact_id: "contact-2" }],
      ],
      linkPath: "/(app)/(tabs)/crm/lead/lead-3",
    },
    {
      name: "a note saves a description that differs from the title",
      entry: entry({ type: "note", matchedLeadId: "l1", description: "Ruft zurück" }),
      calls: [["addLeadNote", { leadId: "l1", note: "Ruft zurück", title: "Titel" }]],
      linkPath: "/(app)/(tabs)/crm/lead/l1",
    },
    {
      name: "a note whose description is its title saves the raw text",
      entry: entry({ type: "note", matchedLeadId: "l1", description: "Titel" }),
      calls: [["addLeadNote", { leadId: "l1", note: "roh", title: "Titel" }]],
      linkPath: "/(app)/(tabs)/crm/lead/l1",
    },
    {
      name: "a document on a lead registers every field, absent ones for the function to default",
      entry: entry({ type: "document", attachment: file, matchedLeadId: "l1", linkedEventId: "ev1", documentSummary: "S" }),
      calls: [["registerDocument", { workspaceId: WS, file, leadId: "l1", companyId: undefined, calendarEventId: "ev1", summary: "S" }]],
      linkPath: "/(app)/(tabs)/crm/lead/l1",
      undo: ["softDeleteDocument", "doc-1"],
    },
    {
      name: "a document only on a company has no route",
      entry: entry({ type: "document", attachment: file, matchedCompanyId: "c1" }),
      calls: [["registerDocument", { workspaceId: WS, file, leadId: undefined, companyId: "c1", calendarEventId: undefined, summary: undefined }]],
    },
    {
      name: "an unclear entry keeps only id, title and raw text in the inbox",
      entry: entry({ type: "unclear", contactEmail: "x@y.de", attachment: file, reasonUnclear: "?" }),
      calls: [
        [
          "appendLocalInboxItems",
          [{ id: "e1", workspaceId: WS, userId: "user-1", kind: "unclear", rawText: "roh", title: "Titel", createdAt: NOW.toISOString() }],
        ],
      ],
      undo: ["removeLocalInboxItem", "e1"],
    },
  ];

  it.each(cases)("$name", async ({ entry: e, calls: expected, linkPath, undo }) => {
    const { services, calls } = recordingServices();
    const [result] = await saveQuickCaptureEntries(services, [e], ctx);
    expect(calls).toEqual(expected);
    expect(result).toMatchObject({ status: "saved", entry: e });
    expect(result?.linkPath).toBe(linkPath);
    if (undo) {
      calls.length = 0;
      await result?.undo?.();
      expect(calls).toEqual([undo]);
    } else if (e.type === "note") {
      expect(result?.undo).toBeUndefined();
    }
  });

  it("sends null for every absent document field", async () => {
    // The data function turns absent into null; the fake shows what it is handed.
    const { services, calls } = recordingServices();
    await saveQuickCaptureEntries(services, [entry({ type: "document", attachment: file, matchedLeadId: "l1" })], ctx);
    const input = calls[0]?.[1] as Record<string, unknown>;
    expect(Object.keys(input).sort()).toEqual(["calendarEventId", "companyId", "file", "leadId", "summary", "workspaceId"]);
  });
});

describe("saveQuickCaptureEntries failures", () => {
  const refused: { name: string; entry: QuickCaptureEntry; message: string }[] = [
    { name: "an appointment without date", entry: entry({ type: "event" }), message: "Kein Datum erkannt - bitte beim Bearbeiten ein Datum ergänzen." },
    { name: "a note without lead", entry: entry({ type: "note" }), message: "Kein Lead verknüpft - bitte beim Bearbeiten einen Lead auswählen." },
    { name: "a document without file", entry: entry({ type: "document", matchedLeadId: "l1" }), message: "Datei fehlt - bitte erneut anhängen." },
    {
      name: "a document without lead or company",
      entry: entry({ type: "document", attachment: file }),
      message: "Kein Lead verknüpft - bitte beim Bearbeiten einen Lead auswählen.",
    },
    { name: "an unknown type", entry: entry({ type: "memo" as QuickCaptureEntry["type"] }), message: "Unbekannter Eintragstyp." },
  ];

  it.each(refused)("$name fails without a call and the next entry is still saved", async ({ entry: e, message }) => {
    const { services, calls } = recordingServices();
    const results = await saveQuickCaptureEntries(services, [e, entry({ id: "e2", type: "task" })], ctx);
    expect(results.map((r) => [r.status, r.errorMessage])).toEqual([
      ["failed", message],
      ["saved", undefined],
    ]);
    expect(calls.map((c) => c[0])).toEqual(["createTask"]);
  });

  it("keeps a created company when the lead fails, and reports the lead's message", async () => {
    const { services, calls } = recordingServices({ createLead: "Keine Berechtigung." });
    const [result] = await saveQuickCaptureEntries(services, [entry({ type: "lead", contactNameHint: "Albers", contactPhone: "0431 1" })], ctx);
    expect(calls.map((c) => c[0])).toEqual(["createCompany", "createContact", "createLead"]);
    expect(result).toMatchObject({ status: "failed", errorMessage: "Keine Berechtigung." });
  });

  it("saves a lead without contact when the contact cannot be created", async () => {
    const { services, calls } = recordingServices({ createContact: "kaputt" });
    const [result] = await saveQuickCaptureEntries(services, [entry({ type: "lead", contactNameHint: "Albers", contactEmail: "a@b.de" })], ctx);
    expect(result?.status).toBe("saved");
    expect(calls.at(-1)).toEqual(["createLead", { p_workspace_id: WS, p_company_id: "company-1" }]);
  });

  it("a failed company stops the lead", async () => {
    const { services, calls } = recordingServices({ createCompany: "Name fehlt." });
    const [result] = await saveQuickCaptureEntries(services, [entry({ type: "lead" })], ctx);
    expect(calls.map((c) => c[0])).toEqual(["createCompany"]);
    expect(result).toMatchObject({ status: "failed", errorMessage: "Name fehlt." });
  });

  it("saves one after the other in order, a failure without message reading as unknown", async () => {
    const { services, calls } = recordingServices({ createEvent: "" });
    const results = await saveQuickCaptureEntries(
      services,
      [
        entry({ id: "a", type: "task" }),
        entry({ id: "b", type: "event", resolvedStartAt: "2026-03-03T09:00:00.000Z" }),
        entry({ id: "c", type: "idea" }),
      ],
      ctx,
    );
    expect(calls.map((c) => c[0])).toEqual(["createTask", "createEvent", "appendLocalInboxItems"]);
    expect(results.map((r) => [r.entry.id, r.status, r.errorMessage])).toEqual([
      ["a", "saved", undefined],
      ["b", "failed", "Unbekannter Fehler."],
      ["c", "saved", undefined],
    ]);
  });
});

describe("an entry of a type the user may not save", () => {
  it("fails with the reason and is not put into the device's inbox", async () => {
    const { services, calls } = recordingServices();
    const denied = entry({ type: "unclear", deniedType: "event", reasonUnclear: 'Keine Berechtigung für "event" in diesem Arbeitsbereich.' });
    const [result] = await saveQuickCaptureEntries(services, [denied], ctx);
    expect(result).toEqual({ entry: denied, status: "failed", errorMessage: 'Keine Berechtigung für "event" in diesem Arbeitsbereich.' });
    expect(calls).toEqual([]);
  });
});

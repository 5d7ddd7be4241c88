// Paging and the rows of the exports, over a stand-in for the backend client's table reads.
import { beforeEach, describe, expect, it, vi } from "vitest";
import { guessMapping } from "./importFields";
import { readImportFile } from "./importFile";
import { parseCsv } from "./parseCsv";
import { toRecords, type ImportRecord } from "./records";

interface Read {
  table: string;
  columns: string;
  filters: string[];
  orders: string[];
  range: [number, number];
}

const reads: Read[] = [];
let answer: (read: Read) => { data: unknown; error: unknown } = () => ({ data: [], error: null });

vi.mock("../../data/client", () => ({
  backendClient: {
    from(table: string) {
      const read: Read = { table, columns: "", filters: [], orders: [], range: [0, 0] };
      const builder = {
        select(columns: string) {
          read.columns = columns;
          return builder;
        },
        eq(column: string, value: string) {
          read.filters.push(`${column}=${value}`);
          return builder;
        },
        is(column: string, value: null) {
          read.filters.push(`${column} is ${String(value)}`);
          return builder;
        },
        order(column: string) {
          read.orders.push(column);
          return builder;
        },
        range(from: number, to: number) {
          read.range = [from, to];
          reads.push(read);
          return Promise.resolve(answer(read));
        },
      };
      return builder;
    },
  },
}));

const { EXPORT_MAX_ROWS, exportCompanies, exportContacts, exportFileName, exportLeads, ownerTextFrom, readAllPages } = await import("./exports");

beforeEach(() => {
  reads.length = 0;
});

// A table of `total` rows, answered range by range.
function rowsUpTo(total: number, make: (index: number) => object = (index) => ({ index })) {
  return ({ range: [from, to] }: Read) => ({
    data: Array.from({ length: Math.max(0, Math.min(to, total - 1) - from + 1) }, (_, i) => make(from + i)),
    error: null,
  });
}

describe("readAllPages", () => {
  it.each([
    ["an empty table", 0, [[0, 999]], false],
    ["a short first page", 999, [[0, 999]], false],
    ["a full page, then an empty one", 1000, [[0, 999], [1000, 1999]], false],
    ["three pages", 2500, [[0, 999], [1000, 1999], [2000, 2999]], false],
    ["exactly the cap: one look beyond it", EXPORT_MAX_ROWS, [...Array.from({ length: 20 }, (_, p) => [p * 1000, p * 1000 + 999]), [20000, 20000]], false],
    ["beyond the cap", EXPORT_MAX_ROWS + 1, [...Array.from({ length: 20 }, (_, p) => [p * 1000, p * 1000 + 999]), [20000, 20000]], true],
  ])("%s", async (_name, total, ranges, capped) => {
    const seen: [number, number][] = [];
    const result = await readAllPages(async (from, to) => {
      seen.push([from, to]);
      return rowsUpTo(total)({ table: "", columns: "", filters: [], orders: [], range: [from, to] });
    });
    expect(seen).toEqual(ranges);
    expect(result.rows).toHaveLength(Math.min(total, EXPORT_MAX_ROWS));
    expect(result.capped).toBe(capped);
  });

  it("fails the whole export on a failed page", async () => {
    let page = 0;
    const failing = readAllPages(async () => (page++ === 1 ? { data: null, error: { message: "boom" } } : rowsUpTo(5000)({ range: [0, 999] } as Read)));
    await expect(failing).rejects.toThrow("boom");
  });
});

describe("the exports", () => {
  it("read only the workspace's live rows, ordered to the id", async () => {
    answer = () => ({ data: [], error: null });
    await exportCompanies("ws");
    await exportContacts("ws");
    await exportLeads("ws", ownerTextFrom(new Map()));
    expect(reads.map((read) => [read.table, read.filters, read.orders])).toEqual([
      ["companies", ["workspace_id=ws", "deleted_at is null"], ["name", "id"]],
      ["contacts", ["workspace_id=ws", "deleted_at is null"], ["full_name", "id"]],
      ["leads", ["workspace_id=ws", "deleted_at is null"], ["created_at", "id"]],
    ]);
  });

  it("write companies with German types and dates", async () => {
    answer = () => ({
      data: [
        { name: "=1+1", city: "Kiel", website: null, company_type: "sports_club", league: "Oberliga", created_at: "2026-03-05T10:00:00" },
        { name: "Nord; Süd", city: null, website: "nord.de", company_type: "Freitext", league: null, created_at: null },
        { name: "Ohne Typ", city: null, website: null, company_type: null, league: null, created_at: null },
      ],
      error: null,
    });
    const { text, rows, capped } = await exportCompanies("ws");
    expect([rows, capped]).toEqual([3, false]);
    expect(parseCsv(text)).toEqual([
      ["Unternehmen", "Ort", "Website", "Typ", "Liga", "Angelegt am"],
      ["'=1+1", "Kiel", "", "Sportverein", "Oberliga", "5.3.2026"],
      ["Nord; Süd", "", "nord.de", "Freitext", "", ""],
      ["Ohne Typ", "", "", "", "", ""],
    ]);
  });

  it("write contacts with their company and the decision-maker mark", async () => {
    answer = () => ({
      data: [
        { full_name: "Anna Berg", first_name: "Anna", last_name: "Berg", job_title: "Vorstand", business_email: "a@b.de", business_phone: "+49 40 1", is_decision_maker: true, companies: { name: "TSV" } },
        { full_name: "Otto", first_name: null, last_name: null, job_title: null, business_email: null, business_phone: null, is_decision_maker: null, companies: null },
      ],
      error: null,
    });
    expect(parseCsv((await exportContacts("ws")).text).slice(1)).toEqual([
      ["Anna Berg", "Anna", "Berg", "Vorstand", "TSV", "a@b.de", "+49 40 1", "ja"],
      ["Otto", "", "", "", "", "", "", "nein"],
    ]);
  });

  it("write leads with labels, owners, values and dates", async () => {
    const lead = {
      status: "ACTIVE",
      priority: "HIGH",
      score: 72,
      potential_value: 12500,
      next_action: "Anrufen",
      next_action_at: "2026-04-01T09:00:00",
      assigned_to: "u-anna",
      source_type: "import",
      created_at: "2026-01-02T12:00:00",
      companies: { name: "TSV", city: "Kiel" },
      pipeline_stages: { name: "Negotiation" },
    };
    answer = () => ({
      data: [
        lead,
        { ...lead, assigned_to: "u-left", pipeline_stages: null, score: 0, potential_value: 99.5, status: "ODD", priority: "RARE" },
        { ...lead, assigned_to: null, score: null, potential_value: null, next_action: null, next_action_at: null, source_type: null, companies: null },
      ],
      error: null,
    });
    const owners = ownerTextFrom(new Map([["u-anna", "Anna Admin"]]));
    expect(parseCsv((await exportLeads("ws", owners)).text)).toEqual([
      ["Unternehmen", "Ort", "Stufe", "Status", "Priorität", "Score", "Wert", "Nächster Schritt", "Fällig", "Zuständig", "Quelle", "Angelegt am"],
      ["TSV", "Kiel", "Verhandlung", "Aktiv", "Hoch", "72", "12.500\u00a0€", "Anrufen", "1.4.2026", "Anna Admin", "Import", "2.1.2026"],
      ["TSV", "Kiel", "–", "ODD", "RARE", "0", "99,50\u00a0€", "Anrufen", "1.4.2026", "Unbekannt", "Import", "2.1.2026"],
      ["", "", "Verhandlung", "Aktiv", "Hoch", "", "", "", "", "Nicht zugewiesen", "Unbekannt", "2.1.2026"],
    ]);
  });

  it("say when the cap cut the export", async () => {
    answer = rowsUpTo(EXPORT_MAX_ROWS + 5, (index) => ({ name: `Firma ${index}` }));
    const result = await exportCompanies("ws");
    expect([result.rows, result.capped]).toEqual([EXPORT_MAX_ROWS, true]);
  });
});

// The import of an export, as the import screen reads it: decoded, parsed, mapped by its headers.
function importedRecords(text: string): Omit<ImportRecord, "row">[] {
  const read = readImportFile(new TextEncoder().encode(text));
  if (!read.ok) throw new Error(read.message);
  return toRecords(read.file.rows, guessMapping(read.file.headers), read.file.rowNumbers).map(({ row: _row, ...record }) => record);
}

describe("an export imported again", () => {
  it("gives the companies it was written from", async () => {
    answer = () => ({
      data: [
        { name: "Muster GmbH, Berlin", city: "Berlin", website: "muster.de", company_type: "business", league: null, created_at: null },
        { name: "-Ost Handel", city: null, website: null, company_type: "Freitext, mit Komma", league: "Liga", created_at: null },
        { name: "'=schon geschützt", city: "Köln", website: null, company_type: null, league: null, created_at: null },
      ],
      error: null,
    });
    expect(importedRecords((await exportCompanies("ws")).text)).toEqual([
      { company: "Muster GmbH, Berlin", city: "Berlin", website: "muster.de", companyType: "Unternehmen" },
      { company: "-Ost Handel", companyType: "Freitext, mit Komma" },
      { company: "'=schon geschützt", city: "Köln" },
    ]);
  });

  it("gives the contacts it was written from, with their company and full name", async () => {
    const contact = { full_name: "Anja", first_name: "Anja", last_name: null, job_title: null, business_email: null, business_phone: null, is_decision_maker: false };
    answer = () => ({
      data: [
        { ...contact, full_name: "Dr. A. Berg", first_name: "Anna", last_name: "Berg", job_title: "Vorstand, Finanzen", business_email: "a@b.de", business_phone: "+49 40 1", companies: { name: "TSV Kiel" } },
        { ...contact, job_title: "@Home Service", companies: { name: "Anja Moden" } },
        { ...contact, full_name: "info@c.de", first_name: null, business_email: "info@c.de", companies: { name: "C" } },
        { ...contact, companies: null },
      ],
      error: null,
    });
    expect(importedRecords((await exportContacts("ws")).text)).toEqual([
      { company: "TSV Kiel", contact: { fullName: "Dr. A. Berg", firstName: "Anna", lastName: "Berg", jobTitle: "Vorstand, Finanzen", email: "a@b.de", phone: "+49 40 1" } },
      { company: "Anja Moden", contact: { fullName: "Anja", firstName: "Anja", jobTitle: "@Home Service" } },
      { company: "C", contact: { fullName: "info@c.de", email: "info@c.de" } },
    ]);
  });

  it("gives each lead's company", async () => {
    const lead = { status: "ACTIVE", priority: "HIGH", score: 7, potential_value: 734.5, next_action: "=HYPERLINK(1)", next_action_at: null, assigned_to: null, source_type: null, created_at: null, pipeline_stages: null };
    answer = () => ({
      data: [
        { ...lead, companies: { name: "Muster GmbH,=1+1", city: "Köln" } },
        { ...lead, companies: { name: "Nord; Süd", city: null } },
      ],
      error: null,
    });
    expect(importedRecords((await exportLeads("ws", ownerTextFrom(new Map()))).text)).toEqual([
      { company: "Muster GmbH,=1+1", city: "Köln" },
      { company: "Nord; Süd" },
    ]);
  });
});

describe("exportFileName", () => {
  it.each([
    ["Unternehmen", "Vertrieb Nord", new Date(2026, 0, 5), "RIVO-Unternehmen-Vertrieb Nord-2026-01-05.csv"],
    ["Leads", "Süd/Ost", new Date(2026, 11, 31, 23, 59), "RIVO-Leads-Süd/Ost-2026-12-31.csv"],
  ])("%s of %s", (kind, workspace, now, expected) => {
    expect(exportFileName(kind, workspace, now)).toBe(expected);
  });
});

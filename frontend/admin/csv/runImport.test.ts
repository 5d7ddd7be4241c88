// The import loop against an in-memory workspace, and the choice among duplicate candidates.
import { describe, expect, it } from "vitest";
import type { DuplicateCandidate } from "../../crm";
import { pickExistingCompany } from "./importApi";
import type { ImportContact, ImportRecord } from "./records";
import { comparableName, comparablePlace, runImport, UNKNOWN_ERROR, type ImportApi } from "./runImport";

interface Company {
  id: string;
  name: string;
  city?: string;
}

// A workspace as the backend keeps it, with the same equal-name rule as the real duplicate check
// (name and place for NAME_CITY_EXACT, the name alone as NAME_SIMILAR; places with their umlaut
// spellings folded).
function fakeWorkspace(seed: { companies?: Company[]; emails?: string[] } = {}) {
  const companies = [...(seed.companies ?? [])];
  const emails = new Set(seed.emails ?? []);
  const contacts: { companyId: string; contact: ImportContact }[] = [];
  const leads: string[] = [];
  const calls: string[] = [];
  const failures: Partial<Record<keyof ImportApi, (arg: string) => boolean>> = {};
  const fail = (name: keyof ImportApi, arg: string) => {
    if (failures[name]?.(arg)) throw new Error(`${name} abgelehnt`);
  };
  const api: ImportApi = {
    async findCompany(record) {
      calls.push(`find ${record.company}`);
      fail("findCompany", record.company);
      const candidates: DuplicateCandidate[] = companies
        .filter((company) => comparableName(company.name) === comparableName(record.company))
        .map((company) => ({
          candidate_company_id: company.id,
          candidate_name: company.name,
          match_type: comparablePlace(company.city) === comparablePlace(record.city) ? "NAME_CITY_EXACT" : "NAME_SIMILAR",
          confidence: 0.9,
        }));
      return pickExistingCompany(record, candidates, async (id) => companies.find((company) => company.id === id)?.city ?? null);
    },
    async createCompany(record) {
      calls.push(`company ${record.company}`);
      fail("createCompany", record.company);
      const id = `c${companies.length + 1}`;
      companies.push({ id, name: record.company, city: record.city });
      return id;
    },
    async contactExists(email) {
      calls.push(`email ${email}`);
      return emails.has(email);
    },
    async createContact(companyId, contact) {
      calls.push(`contact ${contact.fullName}`);
      fail("createContact", contact.fullName);
      contacts.push({ companyId, contact });
      if (contact.email) emails.add(contact.email.toLowerCase());
      return `p${contacts.length}`;
    },
    async createLead(companyId) {
      calls.push(`lead ${companyId}`);
      fail("createLead", companyId);
      leads.push(companyId);
      return `l${leads.length}`;
    },
  };
  return { api, companies, contacts, leads, calls, failures };
}

let row = 1;
const rec = (company: string, extra: Partial<ImportRecord> = {}): ImportRecord => ({ row: (row += 1), company, ...extra });
const person = (fullName: string, email?: string): ImportContact => ({ fullName, ...(email ? { email } : {}) });

describe("runImport", () => {
  it.each<[string, ImportRecord[], Company[], { created: number; existing: number }]>([
    ["one company for two rows of the same name and place", [rec("TSV Kiel", { city: "Kiel" }), rec("tsv  kiel", { city: "KIEL" })], [], { created: 1, existing: 0 }],
    ["one company for rows whose place differs only in its umlaut spelling", [rec("TSV 1860", { city: "München" }), rec("TSV 1860", { city: "Muenchen" }), rec("tsv 1860", { city: "MÜNCHEN" })], [], { created: 1, existing: 0 }],
    ["two companies for the same name in two places", [rec("FC Nord", { city: "Kiel" }), rec("FC Nord", { city: "Lübeck" })], [], { created: 2, existing: 0 }],
    ["a row without a place joins the earlier one", [rec("FC Nord", { city: "Kiel" }), rec("FC Nord")], [], { created: 1, existing: 0 }],
    ["a row with a place joins an earlier one without", [rec("FC Nord"), rec("FC Nord", { city: "Kiel" })], [], { created: 1, existing: 0 }],
    ["a row without a place takes the place of the first row that joins it", [rec("TSV"), rec("TSV", { city: "Kiel" }), rec("TSV", { city: "Lübeck" })], [], { created: 2, existing: 0 }],
    ["a workspace company without a place takes the place of the row that finds it", [rec("TSV", { city: "Kiel" }), rec("TSV", { city: "Lübeck" })], [{ id: "x", name: "TSV" }], { created: 1, existing: 1 }],
    ["an equal name in the workspace without a place counts", [rec("HSV Handball", { city: "Hamburg" })], [{ id: "x", name: "HSV  handball" }], { created: 0, existing: 1 }],
    ["an equal name in the workspace in another place does not", [rec("HSV Handball", { city: "Hamburg" })], [{ id: "x", name: "HSV Handball", city: "Kiel" }], { created: 1, existing: 0 }],
    ["a workspace company found once is used again", [rec("Arena", { city: "Kiel" }), rec("Arena", { city: "Kiel" })], [{ id: "x", name: "Arena", city: "Kiel" }], { created: 0, existing: 1 }],
  ])("%s", async (_name, records, seed, expected) => {
    const workspace = fakeWorkspace({ companies: seed });
    const result = await runImport(records, workspace.api, { createLeads: false });
    expect([result.companiesCreated, result.companiesExisting]).toEqual([expected.created, expected.existing]);
    expect(result.errors).toEqual([]);
  });

  it("skips contacts whose e-mail came earlier or exists, in any case, and never those without one", async () => {
    const workspace = fakeWorkspace({ emails: ["alt@verein.de"] });
    const result = await runImport(
      [
        rec("A", { contact: person("Anna", "Anna@Verein.de") }),
        rec("A", { contact: person("Anna B.", "anna@verein.DE") }),
        rec("B", { contact: person("Otto", "ALT@verein.de") }),
        rec("B", { contact: person("Ohne Mail") }),
        rec("B", { contact: person("Ohne Mail") }),
      ],
      workspace.api,
      { createLeads: false },
    );
    expect(result).toMatchObject({ contactsCreated: 3, contactsSkipped: 2 });
    // The e-mail is stored as written; the lookup goes in lower case.
    expect(workspace.contacts.map(({ contact }) => contact.email ?? contact.fullName)).toEqual(["Anna@Verein.de", "Ohne Mail", "Ohne Mail"]);
    expect(workspace.calls).toContain("email anna@verein.de");
    expect(workspace.calls.filter((call) => call === "email anna@verein.de")).toHaveLength(1);
  });

  it("creates leads for new companies only, and reports progress after every record", async () => {
    const workspace = fakeWorkspace({ companies: [{ id: "old", name: "Alt", city: "Kiel" }] });
    const progress: [number, number][] = [];
    const result = await runImport(
      [rec("Alt", { city: "Kiel" }), rec("Neu"), rec("Neu"), rec("Zweiter")],
      workspace.api,
      { createLeads: true },
      (done, total) => progress.push([done, total]),
    );
    expect(result).toMatchObject({ companiesCreated: 2, companiesExisting: 1, leadsCreated: 2, processed: 4, total: 4, cancelled: false });
    expect(workspace.leads).toEqual(["c2", "c3"]);
    expect(progress).toEqual([[1, 4], [2, 4], [3, 4], [4, 4]]);
  });

  it("lists a failed lead with the row's number, creates no contact, and a later row finds the company", async () => {
    const workspace = fakeWorkspace();
    workspace.failures.createLead = () => true;
    const first = { row: 7, company: "Neu", contact: person("Nina", "nina@neu.de") };
    const result = await runImport([first, { row: 9, company: "Neu" }], workspace.api, { createLeads: true });
    expect(result.errors).toEqual([{ row: 7, company: "Neu", message: "createLead abgelehnt" }]);
    expect(result).toMatchObject({ companiesCreated: 1, companiesExisting: 1, leadsCreated: 0, contactsCreated: 0, processed: 2 });
    expect(workspace.contacts).toEqual([]);
  });

  it("goes on after failing rows and keeps what a row created before its failure", async () => {
    const workspace = fakeWorkspace();
    workspace.failures.findCompany = (name) => name === "Kaputt";
    workspace.failures.createContact = (name) => name === "Fehler";
    const result = await runImport(
      [{ row: 2, company: "Kaputt" }, { row: 3, company: "Gut", contact: person("Fehler") }, { row: 4, company: "Gut", contact: person("Paul") }],
      workspace.api,
      { createLeads: false },
    );
    expect(result.errors.map((error) => [error.row, error.company])).toEqual([[2, "Kaputt"], [3, "Gut"]]);
    expect(result).toMatchObject({ companiesCreated: 1, contactsCreated: 1 });
    expect(workspace.companies.map((company) => company.name)).toEqual(["Gut"]);
  });

  it("names an error without a message", async () => {
    const workspace = fakeWorkspace();
    workspace.api.createCompany = () => Promise.reject(new Error(""));
    const result = await runImport([{ row: 2, company: "X" }], workspace.api, { createLeads: false });
    expect(result.errors).toEqual([{ row: 2, company: "X", message: UNKNOWN_ERROR }]);
  });

  it("stops between records when cancelled", async () => {
    const workspace = fakeWorkspace();
    const controller = new AbortController();
    const result = await runImport([rec("A"), rec("B"), rec("C")], workspace.api, { createLeads: false, signal: controller.signal }, (done) => {
      if (done === 2) controller.abort();
    });
    expect(result).toMatchObject({ processed: 2, total: 3, cancelled: true, companiesCreated: 2 });
    expect(workspace.calls).not.toContain("find C");
  });

  it("sends each record's calls one after the other", async () => {
    const workspace = fakeWorkspace();
    let running = 0;
    let most = 0;
    const slow = <A extends unknown[], R>(call: (...args: A) => Promise<R>) => async (...args: A) => {
      running += 1;
      most = Math.max(most, running);
      await new Promise((resolve) => setTimeout(resolve, 1));
      try {
        return await call(...args);
      } finally {
        running -= 1;
      }
    };
    const api: ImportApi = {
      findCompany: slow(workspace.api.findCompany),
      createCompany: slow(workspace.api.createCompany),
      contactExists: slow(workspace.api.contactExists),
      createContact: slow(workspace.api.createContact),
      createLead: slow(workspace.api.createLead),
    };
    await runImport([rec("A", { contact: person("X", "x@a.de") }), rec("B", { contact: person("Y", "y@a.de") })], api, { createLeads: true });
    expect(most).toBe(1);
  });
});

describe("pickExistingCompany", () => {
  const candidate = (id: string, name: string, match_type: DuplicateCandidate["match_type"]): DuplicateCandidate => ({
    candidate_company_id: id,
    candidate_name: name,
    match_type,
    confidence: 0.5,
  });
  const cities: Record<string, string | null> = { kiel: "Kiel", none: null, hh: "Hamburg" };

  it.each<[string, ImportRecord, DuplicateCandidate[], string | null]>([
    ["the website's match", { row: 2, company: "Anders", city: "Kiel" }, [candidate("hh", "Ganz anders", "DOMAIN_EXACT")], "hh"],
    ["name and place", { row: 2, company: "TSV", city: "Kiel" }, [candidate("kiel", "TSV", "NAME_CITY_EXACT")], "kiel"],
    ["the first that counts, in the order given", { row: 2, company: "TSV", city: "Kiel" },
      [candidate("hh", "TSV Hamburg", "NAME_SIMILAR"), candidate("none", "tsv", "NAME_SIMILAR"), candidate("kiel", "TSV", "NAME_CITY_EXACT")], "none"],
    ["an equal name elsewhere does not count", { row: 2, company: "TSV", city: "Kiel" }, [candidate("hh", "TSV", "NAME_SIMILAR")], null],
    ["an equal name counts for a record without a place", { row: 2, company: "TSV" }, [candidate("hh", " tsv ", "NAME_SIMILAR")], "hh"],
    ["a similar name does not count", { row: 2, company: "TSV Kiel" }, [candidate("kiel", "TSV Kiel-Nord", "NAME_SIMILAR")], null],
    ["an e-mail match with another name does not count", { row: 2, company: "TSV" }, [candidate("kiel", "FC", "EMAIL_EXACT")], null],
    ["no candidates", { row: 2, company: "TSV" }, [], null],
  ])("%s", async (_name, record, candidates, expected) => {
    expect(await pickExistingCompany(record, candidates, async (id) => cities[id] ?? null)).toBe(expected);
  });

  it("reads a candidate's place only when it decides", async () => {
    const read: string[] = [];
    const cityOf = async (id: string) => {
      read.push(id);
      return null;
    };
    await pickExistingCompany({ row: 2, company: "TSV" }, [candidate("a", "TSV", "NAME_SIMILAR")], cityOf);
    await pickExistingCompany({ row: 2, company: "TSV", city: "Kiel" }, [candidate("b", "TSV", "NAME_CITY_EXACT"), candidate("c", "FC", "NAME_SIMILAR")], cityOf);
    expect(read).toEqual([]);
  });
});

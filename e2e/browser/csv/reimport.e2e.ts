// A workspace moved by its own exports: companies, contacts and leads made as the app makes them,
// exported on the Import & Export screen and imported on the same screen into empty workspaces give
// the same records, as far as the import's fields reach (the companies and contacts into one
// workspace, the leads' companies with a new lead each into another).
import type { SupabaseClient } from "@supabase/supabase-js";
import type { Page } from "playwright-core";
import { afterAll, describe, expect, it } from "vitest";
import type { CompanyExportRow, ContactExportRow } from "../../../frontend/admin/csv/exports";
import { companyTypeLabel } from "../../../frontend/crm";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { e2eEnv } from "../../support/env";
import { openSignedIn, signedInBackend } from "../../support/signIn";
import { exportFile, importFile, openImport } from "./importScreen";
import { createCsvWorkspace, type CsvWorkspace } from "./workspaceFixture";

const env = e2eEnv();
// One browser per member: pages of one profile would share the sign-in.
const sessions: BrowserSession[] = [];
afterAll(async () => {
  for (const session of sessions) await session.close();
});

async function member(workspace: CsvWorkspace): Promise<{ page: Page; client: SupabaseClient }> {
  const user = { email: workspace.importer.email, password: env.demoPassword };
  const session = await openBrowser();
  sessions.push(session);
  const page = await openSignedIn(session, env.pageOrigin, user);
  await openImport(page, env.pageOrigin);
  return { page, client: await signedInBackend(env, user) };
}

// What users type: separators, quotes, line breaks, a tab, texts that start like formulas or with an
// apostrophe, and a contact whose one-word name is also the start of a company's name.
const COMPANIES = [
  { name: "Muster GmbH, Berlin", city: "Berlin", website: "https://muster.test/?a=1,2", type: "business", lead: true },
  { name: "Muster GmbH,=1+1", city: "Köln", lead: true },
  { name: "-Ost Handel", city: "Frankfurt, Main", type: "Freitext, mit Komma", lead: true },
  { name: "@Home Service", website: "www.home.test", type: "sports_club" },
  { name: "'=schon geschützt", city: "Kiel", lead: true },
  { name: 'Der "Club"', city: "Lübeck", type: "club" },
  { name: "Nord; Süd", city: "Hamburg", lead: true },
  { name: "Anja Moden", city: "München" },
  { name: "Sport\t=1+2", city: "Bremen" },
  { name: "Zeile 1\nZeile 2", city: "Kiel" },
  { name: "TSV Grün-Weiß", city: "Düsseldorf", website: "tsv-gw.test", type: "sports_club", lead: true },
  { name: '=HYPERLINK("http://x.test";"klick")' },
];
const CONTACTS = [
  { name: "Anja", company: "Anja Moden" },
  { name: "Dr. Anna Berg", company: "TSV Grün-Weiß", position: "Vorstand, Finanzen", email: "anna.berg@tsv.test", phone: "+49 40 123456-7" },
  { name: "Jürgen Müller", company: "Muster GmbH, Berlin", position: "@Presse", email: "j.mueller@muster.test", phone: "0431 / 12 34 56", decides: true },
  { name: "O'Brien, Seán", company: "Nord; Süd", position: "Titel: Dr." },
  { name: "info@home.test", company: "@Home Service", email: "info@home.test" },
  { name: "'=Kassenwart", company: "'=schon geschützt", position: "-Jugendwart-" },
  { name: "Käthe Schröder", company: 'Der "Club"', email: "k@club.test" },
  { name: "Zeile Eins", company: "Zeile 1\nZeile 2", position: "=1+1" },
];

async function call<T>(client: SupabaseClient, fn: string, args: Record<string, unknown>): Promise<T> {
  const { data, error } = await client.rpc(fn, args);
  if (error) throw new Error(`${fn}: ${error.message}`);
  return data as T;
}

async function fillWorkspace(client: SupabaseClient, workspaceId: string): Promise<void> {
  const ids = new Map<string, string>();
  for (const company of COMPANIES) {
    const id = await call<string>(client, "create_company", {
      p_workspace_id: workspaceId,
      p_name: company.name,
      p_city: company.city,
      p_website: company.website,
      p_company_type: company.type,
    });
    ids.set(company.name, id);
    if (company.lead) await call(client, "create_lead", { p_workspace_id: workspaceId, p_company_id: id, p_priority: "HIGH" });
  }
  for (const contact of CONTACTS) {
    await call(client, "create_contact", {
      p_workspace_id: workspaceId,
      p_company_id: ids.get(contact.company),
      p_full_name: contact.name,
      p_job_title: contact.position,
      p_business_email: contact.email,
      p_business_phone: contact.phone,
      p_is_decision_maker: contact.decides ?? false,
    });
  }
}

async function rows<T>(client: SupabaseClient, table: string, columns: string, workspaceId: string): Promise<T[]> {
  const { data, error } = await client.from(table).select(columns).eq("workspace_id", workspaceId).is("deleted_at", null);
  if (error) throw error;
  return data as T[];
}

const sorted = (lines: unknown[][]) => lines.map((line) => JSON.stringify(line)).sort();

// A company as the import carries it: the export writes the type's label, which the import stores.
const companies = async (client: SupabaseClient, workspaceId: string) =>
  sorted((await rows<Pick<CompanyExportRow, "name" | "city" | "website" | "company_type">>(client, "companies", "name, city, website, company_type", workspaceId)).map((c) => [c.name, c.city, c.website, companyTypeLabel(c.company_type)]));

const contacts = async (client: SupabaseClient, workspaceId: string) =>
  sorted(
    (await rows<Omit<ContactExportRow, "is_decision_maker">>(client, "contacts", "full_name, first_name, last_name, job_title, business_email, business_phone, companies(name)", workspaceId)).map((c) => [
      c.full_name,
      c.first_name,
      c.last_name,
      c.job_title,
      c.business_email,
      c.business_phone,
      c.companies?.name,
    ]),
  );

const leadCompanies = async (client: SupabaseClient, workspaceId: string) =>
  sorted((await rows<{ companies: { name: string; city: string | null } | null }>(client, "leads", "companies(name, city)", workspaceId)).map((l) => [l.companies?.name, l.companies?.city]));

describe("a workspace moved by its exports", () => {
  it("gives the same companies, contacts and leads' companies in an empty workspace", { timeout: 300_000 }, async () => {
    const tag = `${Date.now()}`;
    const [source, target, leadTarget] = ["quelle", "ziel", "leads"].map((name) => createCsvWorkspace(env.backendDir, `${name}-${tag}`, 0)) as [CsvWorkspace, CsvWorkspace, CsvWorkspace];
    const from = await member(source);
    await fillWorkspace(from.client, source.workspaceId);

    const exported = { companies: await exportFile(from.page, "Unternehmen"), contacts: await exportFile(from.page, "Kontakte"), leads: await exportFile(from.page, "Leads") };
    expect(exported.companies.rows).toHaveLength(1 + COMPANIES.length);
    expect(exported.contacts.rows).toHaveLength(1 + CONTACTS.length);

    const to = await member(target);
    expect(await importFile(to.page, exported.companies.name, exported.companies.raw, { createLeads: false })).toEqual(
      expect.arrayContaining([`${COMPANIES.length} Unternehmen neu angelegt`, "0 Ansprechpartner angelegt"]),
    );
    expect(await importFile(to.page, exported.contacts.name, exported.contacts.raw, { createLeads: false })).toEqual(
      expect.arrayContaining(["0 Unternehmen neu angelegt", `${CONTACTS.length} Ansprechpartner angelegt`]),
    );
    expect(await companies(to.client, target.workspaceId)).toEqual(await companies(from.client, source.workspaceId));
    expect(await contacts(to.client, target.workspaceId)).toEqual(await contacts(from.client, source.workspaceId));

    const leadsTo = await member(leadTarget);
    await importFile(leadsTo.page, exported.leads.name, exported.leads.raw, { createLeads: true });
    const leads = await leadCompanies(from.client, source.workspaceId);
    expect(leads).toHaveLength(COMPANIES.filter((company) => company.lead).length);
    expect(await leadCompanies(leadsTo.client, leadTarget.workspaceId)).toEqual(leads);
  });
});

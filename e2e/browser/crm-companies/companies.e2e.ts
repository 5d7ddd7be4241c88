// Companies and contacts end to end against the stand-in: duplicate checks in both create flows,
// editing and deleting a company with and without live leads, the lists' paging and literal
// search, and a member with read rights only who finds no way to change anything. Every company and
// contact a test looks for is its own.
import type { SupabaseClient } from "@supabase/supabase-js";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { demoUser, e2eEnv } from "../../support/env";
import { openSignedIn, signedInBackend } from "../../support/signIn";
import { call, createCompany, createContact, createLead, NORD } from "../../support/crmRecords";

const env = e2eEnv();
const ben = demoUser(env, "oneWorkspace");
const greta = demoUser(env, "readOnly");
const COMPANY_URL = /\/crm\/companies\/([0-9a-f-]{36})$/;
const CONTACT_URL = /\/crm\/contacts\/([0-9a-f-]{36})$/;
const tag = Date.now().toString(36);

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

async function startCreate(entry: "Firma" | "Kontakt") {
  await page.getByRole("button", { name: "Neu anlegen" }).first().click();
  await page.getByRole("dialog", { name: "Neu anlegen" }).getByText(entry, { exact: true }).click();
}

const search = () => page.getByRole("textbox", { name: "Suche" });
const candidates = () => page.getByRole("dialog", { name: "Möglicherweise schon vorhanden" });

describe("companies and contacts", () => {
  it("offers the existing company for a colliding name; Öffnen lands on it, Trotzdem neu anlegen creates", async () => {
    const existing = `Kollisionsprobe ${tag} Betriebs GmbH`;
    const existingId = await createCompany(backend, existing, { city: "Flensburg" });
    await startCreate("Firma");
    const form = page.getByRole("dialog", { name: "Unternehmen anlegen" });
    const name = `Kollisionsprobe ${tag}`;
    await form.getByLabel("Name").fill(name);
    await form.getByLabel("Ort (optional)").fill("Flensburg");
    await form.getByRole("button", { name: "Weiter" }).click();
    await candidates().getByText(existing).waitFor();
    await candidates().getByRole("button", { name: `${existing} öffnen` }).click();
    await page.waitForURL(new RegExp(`/crm/companies/${existingId}$`));
    await page.getByRole("heading", { name: existing }).waitFor();

    await startCreate("Firma");
    await form.getByLabel("Name").fill(name);
    await form.getByRole("button", { name: "Weiter" }).click();
    await candidates().getByRole("button", { name: "Trotzdem neu anlegen" }).click();
    await page.waitForURL((url) => COMPANY_URL.test(url.pathname) && !url.pathname.endsWith(existingId));
    await page.getByRole("heading", { name, exact: true }).waitFor();
    const id = COMPANY_URL.exec(page.url())![1]!;
    const { data } = await backend.from("companies").select("name, workspace_id").eq("id", id).single();
    expect(data).toEqual({ name, workspace_id: NORD });
  });

  it("offers the contact with the same e-mail in any letter case, and creates one anyway", async () => {
    const existing = { full_name: `Bestandskontakt ${tag}`, business_email: `kontakt.${tag}@probe.test` };
    const existingId = await createContact(backend, existing.full_name, { email: existing.business_email });
    await startCreate("Kontakt");
    const form = page.getByRole("dialog", { name: "Kontakt anlegen" });
    await form.getByLabel("Name").fill(`Doppelt ${tag}`);
    await form.getByLabel("E-Mail (optional)").fill(existing.business_email.toUpperCase());
    await form.getByRole("button", { name: "Weiter" }).click();
    await candidates().getByText("Gleiche E-Mail · 100%").first().waitFor();
    await candidates().getByRole("button", { name: `${existing.full_name} öffnen` }).click();
    await page.waitForURL(new RegExp(`/crm/contacts/${existingId}$`));
    await page.getByRole("heading", { name: existing.full_name }).waitFor();

    // "Trotzdem neu anlegen" makes a second contact with the same address.
    const duplicate = `Doppelt neu ${tag}`;
    await startCreate("Kontakt");
    await form.getByLabel("Name").fill(duplicate);
    await form.getByLabel("E-Mail (optional)").fill(existing.business_email.toUpperCase());
    await form.getByRole("button", { name: "Weiter" }).click();
    await candidates().getByRole("button", { name: "Trotzdem neu anlegen" }).click();
    await page.waitForURL((url) => CONTACT_URL.test(url.pathname) && !url.pathname.endsWith(existingId));
    await page.getByRole("heading", { name: duplicate }).waitFor();
    const createdId = CONTACT_URL.exec(new URL(page.url()).pathname)![1]!;
    const { data: created } = await backend.from("contacts").select("full_name, business_email, workspace_id").eq("id", createdId).single();
    expect(created).toEqual({ full_name: duplicate, business_email: existing.business_email.toUpperCase(), workspace_id: NORD });

    // Without an address there is nothing to check: the contact is created at once.
    await startCreate("Kontakt");
    await form.getByLabel("Name").fill(`Ohne Mail ${tag}`);
    await form.getByRole("button", { name: "Weiter" }).click();
    await page.waitForURL((url) => CONTACT_URL.test(url.pathname) && !url.pathname.endsWith(existingId) && !url.pathname.endsWith(createdId));
    await page.getByRole("heading", { name: `Ohne Mail ${tag}` }).waitFor();
  });

  it("edits a company, refuses to delete it while a lead is live, and deletes it afterwards", async () => {
    const name = `Löschprobe ${tag}`;
    const companyId = await createCompany(backend, name);
    const leadId = await createLead(backend, companyId);
    await page.goto(`${env.pageOrigin}/crm/companies`);
    await search().fill(name);
    await page.getByRole("row", { name: new RegExp(name) }).click();
    await page.waitForURL(new RegExp(`/crm/companies/${companyId}$`));
    await page.getByText("Leads (1)").waitFor();

    await page.getByRole("button", { name: "Bearbeiten" }).click();
    const sheet = page.getByRole("dialog", { name: "Unternehmen bearbeiten" });
    await sheet.getByLabel("Ort").fill("  Lübeck ");
    await sheet.getByLabel("Liga").fill("Oberliga");
    await sheet.getByRole("button", { name: "Speichern" }).click();
    await page.getByText("Unternehmen gespeichert.").waitFor();
    await sheet.waitFor({ state: "detached" });
    await page.getByText("Oberliga").waitFor();
    const { data: saved } = await backend.from("companies").select("city, league").eq("id", companyId).single();
    expect(saved).toEqual({ city: "Lübeck", league: "Oberliga" });

    const confirm = page.getByRole("dialog", { name: "Unternehmen löschen?" });
    await page.getByRole("button", { name: "Bearbeiten" }).click();
    await sheet.getByRole("button", { name: "Unternehmen löschen" }).click();
    await confirm.getByRole("button", { name: "Löschen" }).click();
    await sheet
      .getByText("Das Unternehmen hat noch aktive oder pausierte Leads. Bitte diese zuerst abschließen oder deaktivieren.")
      .waitFor();
    await confirm.waitFor({ state: "detached" });

    await call(backend, "set_lead_status", { p_lead_id: leadId, p_status: "WON", p_reason: null });
    await sheet.getByRole("button", { name: "Unternehmen löschen" }).click();
    await confirm.getByRole("button", { name: "Löschen" }).click();
    await page.getByText("Unternehmen gelöscht.").waitFor();
    await page.waitForURL(/\/crm\/companies$/);
    const { data: gone } = await backend.from("companies").select("deleted_at").eq("id", companyId).single();
    expect((gone as { deleted_at: string | null }).deleted_at).not.toBeNull();
  });

  it("pages through the companies and matches a search with '_' literally", async () => {
    // The search's two candidates: an unescaped "_" would match the second as well.
    const literal = `Sport_Events ${tag}`;
    await createCompany(backend, literal);
    await createCompany(backend, `SportXEvents ${tag}`);
    const offsets: number[] = [];
    page.on("request", (request) => {
      const url = new URL(request.url());
      if (url.pathname === "/rest/v1/companies" && url.searchParams.has("offset")) offsets.push(Number(url.searchParams.get("offset")));
    });
    await page.goto(`${env.pageOrigin}/crm/companies`);
    const rows = page.locator("[data-table-row]");
    await rows.first().waitFor();
    const body = page.locator("[data-rivo-table] > div > div").first();
    // Scrolled to the end again on every look: a scroll made while the previous page is still on its
    // way lands at the old end, and once that page's rows are in, the end lies below the view again.
    const scrollToEnd = () => body.evaluate((el) => el.scrollTo(0, el.scrollHeight));
    for (let turn = 0; turn < 3; turn += 1) {
      await expect
        .poll(async () => {
          await scrollToEnd();
          return Math.max(0, ...offsets);
        }, { timeout: 10_000 })
        .toBeGreaterThanOrEqual(25 * (turn + 1));
    }

    await search().fill(`t_Events ${tag}`);
    await expect.poll(async () => (await rows.allTextContents()).map((text) => text.startsWith(literal)), { timeout: 10_000 }).toEqual([true]);
    await search().fill(`kein Unternehmen ${tag}`);
    await page.getByText("Für diese Suche gibt es keine Treffer.").waitFor();
  });

  it("shows a read-only member no create or edit control", async () => {
    const company = `Leseprobe ${tag} e. V.`;
    const companyId = await createCompany(backend, company, { city: "Kiel" });
    const contact = `Lesekontakt ${tag}`;
    const contactId = await createContact(backend, contact, { companyId });
    // A browser of its own: the page keeps one session per profile.
    const second = await openBrowser();
    const viewer = await openSignedIn(second, env.pageOrigin, greta);
    await viewer.goto(`${env.pageOrigin}/crm/companies/${companyId}`);
    await viewer.getByRole("heading", { name: company }).waitFor();
    await viewer.getByText(/^Kontakte/).first().waitFor();
    await viewer.getByText(contact).first().waitFor();
    expect(await viewer.getByRole("button", { name: "Bearbeiten" }).count()).toBe(0);
    await viewer.goto(`${env.pageOrigin}/crm/contacts/${contactId}`);
    await viewer.getByRole("heading", { name: contact }).waitFor();
    expect(await viewer.getByRole("button", { name: "Bearbeiten" }).count()).toBe(0);
    // The role may create nothing at all: the sidebar offers no "Neu anlegen" and its shortcut
    // opens no menu, so there is no way to "Firma" or "Kontakt".
    await viewer.getByRole("button", { name: "Suchen" }).waitFor();
    expect(await viewer.getByRole("button", { name: "Neu anlegen" }).count()).toBe(0);
    await viewer.keyboard.press("n");
    await viewer.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    expect(await viewer.getByRole("dialog", { name: "Neu anlegen" }).count()).toBe(0);
    await second.close();
  });
});

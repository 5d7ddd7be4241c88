// One lead's life on its detail screen against the stand-in: opened from the CRM list (in the
// detail panel) and from the search, its stage moved, score, value and next step set, assigned, notes added, edited and deleted, a document
// opened through its signed address, won, reactivated and paused, each change on the timeline in
// German; a note another session adds shows up live; a stage move the stand-in refuses rolls back.
import type { SupabaseClient } from "@supabase/supabase-js";
import type { Locator, Page, Route } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { demoUser, e2eEnv } from "../../support/env";
import { openSignedIn, signedInBackend } from "../../support/signIn";
import { call, createCompanyWithLead, NORD } from "../../support/crmRecords";

const env = e2eEnv();
const anna = demoUser(env, "twoWorkspaces");
const ANNA_ID = "30000000-0000-4000-8000-000000000001";
const BEN_ID = "30000000-0000-4000-8000-000000000002";
const LEAD_URL = /\/crm\/lead\/([0-9a-f-]{36})$/;

let browser: BrowserSession;
let page: Page;
let annaDb: SupabaseClient;

/** A company of this run with one lead, so no other test's data is touched. */
async function freshLead(name: string): Promise<string> {
  return (await createCompanyWithLead(annaDb, name, { city: "Kiel" })).leadId;
}

async function leadRow(id: string) {
  const { data, error } = await annaDb.from("leads").select("*, pipeline_stages(name)").eq("id", id).single();
  if (error) throw error;
  return data as {
    status: string;
    score: number | null;
    potential_value: number | null;
    next_action: string | null;
    next_action_at: string | null;
    assigned_to: string | null;
    pipeline_stages: { name: string } | null;
  };
}

const row = (label: string, scope: Page | Locator = page) => scope.getByRole("button", { name: new RegExp(`^${label}`) });
const dialog = (name: string) => page.getByRole("dialog", { name });
const toast = (text: string) => page.getByText(text, { exact: true });

async function chooseSection(name: "Übersicht" | "Timeline" | "Kontakte") {
  await page.getByRole("button", { name, exact: true }).click();
}

async function pick(sheetTitle: string, option: string) {
  const sheet = dialog(sheetTitle);
  await sheet.getByText(option, { exact: true }).click();
  await sheet.waitFor({ state: "detached" });
}

async function fillAndSave(sheet: Locator, fields: Record<string, string>, save = "Speichern") {
  for (const [label, value] of Object.entries(fields)) await sheet.getByLabel(label, { exact: true }).fill(value);
  await sheet.getByRole("button", { name: save }).click();
  await sheet.waitFor({ state: "detached" });
}

beforeAll(async () => {
  annaDb = await signedInBackend(env, anna);
  browser = await openBrowser();
  page = await openSignedIn(browser, env.pageOrigin, anna);
  await page.getByRole("button", { name: /, Workspace wechseln$/ }).first().click();
  await dialog("Workspace wählen").getByText("Vertrieb Nord", { exact: true }).click();
  await page.getByRole("button", { name: "Vertrieb Nord, Workspace wechseln" }).first().waitFor();
});

afterAll(async () => {
  await browser?.close();
});

describe("a lead's life on its detail screen", () => {
  it("is worked from opening to closing, and the timeline tells it in German", async () => {
    const name = `E2E Lebenslauf ${Date.now()}`;
    const leadId = await freshLead(name);
    // A stored document in anna's own folder, registered on the lead.
    const path = `${NORD}/${ANNA_ID}/e2e-${Date.now()}/angebot.txt`;
    const upload = await annaDb.storage.from("capture-uploads").upload(path, new Blob(["Angebot für die Halle"], { type: "text/plain" }));
    if (upload.error) throw upload.error;
    await call(annaDb, "register_document", {
      p_workspace_id: NORD,
      p_storage_path: path,
      p_file_name: "angebot.txt",
      p_mime_type: "text/plain",
      p_size_bytes: 2048,
      p_lead_id: leadId,
      p_summary: "Das Angebot für die Hallennutzung",
    });

    // Opened from the CRM list: on a wide window in the detail panel beside the list, where the
    // stage is moved.
    await page.goto(`${env.pageOrigin}/crm`);
    await page.getByRole("button", { name: "Alle" }).click();
    await page.getByRole("textbox", { name: "Unternehmen suchen" }).fill(name);
    const listed = page.locator("[data-table-row]").filter({ hasText: name });
    await expect.poll(async () => (await page.locator("[data-table-row]").allTextContents()).map((t) => t.includes(name)), { timeout: 15_000 }).toEqual([true]);
    await listed.click();
    const panel = page.getByRole("complementary", { name: "Detailansicht" });
    await panel.getByRole("heading", { name }).waitFor();
    await panel.getByText("Kein nächster Schritt", { exact: true }).waitFor();
    await row("Stufe", panel).click();
    await pick("Stufe wählen", "Kontaktiert");
    await expect.poll(async () => (await leadRow(leadId)).pipeline_stages?.name, { timeout: 15_000 }).toBe("Contacted");
    await row("Stufe", panel).filter({ hasText: "Kontaktiert" }).waitFor();
    await panel.getByRole("button", { name: "Panel schließen" }).click();
    await panel.waitFor({ state: "detached" });

    // Opened from the search's hits, on its own route.
    await page.getByRole("button", { name: "Suchen" }).click();
    await page.getByRole("combobox", { name: "Globale Suche" }).fill(name);
    await page.getByRole("option", { name: `Lead: ${name}` }).click();
    await page.waitForURL(LEAD_URL);
    expect(LEAD_URL.exec(page.url())![1]).toBe(leadId);
    await page.getByRole("heading", { name }).waitFor();
    await page.getByText("Kein nächster Schritt", { exact: true }).waitFor();
    await page.getByText("Noch nicht festgelegt", { exact: true }).waitFor();
    await row("Stufe").filter({ hasText: "Kontaktiert" }).waitFor();

    // Score: an out-of-range text is refused before anything is sent.
    await page.getByRole("button", { name: "Score setzen" }).click();
    const scoreSheet = dialog("Score setzen");
    await scoreSheet.getByLabel("Score (0–100)").fill("101");
    await scoreSheet.getByText("Score muss zwischen 0 und 100 liegen.").waitFor();
    expect(await scoreSheet.getByRole("button", { name: "Speichern" }).isDisabled()).toBe(true);
    await fillAndSave(scoreSheet, { "Score (0–100)": "85", Begründung: "Budget freigegeben" });
    await expect.poll(async () => (await leadRow(leadId)).score).toBe(85);
    await page.getByText("Budget freigegeben", { exact: true }).waitFor();

    // Value.
    await row("Wert").click();
    const valueSheet = dialog("Wert des Leads");
    await valueSheet.getByLabel("Erwarteter Umsatz (€)").fill("abc");
    await valueSheet.getByText("Bitte einen Betrag eingeben, z. B. 12.500.").waitFor();
    await valueSheet.getByLabel("Erwarteter Umsatz (€)").fill("12.500");
    await valueSheet.getByText("Wird gespeichert als 12.500\u00a0€.").waitFor();
    await fillAndSave(valueSheet, {});
    await expect.poll(async () => Number((await leadRow(leadId)).potential_value)).toBe(12500);
    await row("Wert").filter({ hasText: "12.500\u00a0€" }).waitFor();

    // Next step, dated; saving it again unchanged keeps the stored moment.
    await page.getByRole("button", { name: "Festlegen" }).click();
    await fillAndSave(dialog("Nächsten Schritt setzen"), { "Nächster Schritt": "Rückruf vereinbaren", "Fällig am (optional)": "morgen" });
    await expect.poll(async () => (await leadRow(leadId)).next_action).toBe("Rückruf vereinbaren");
    const firstAt = (await leadRow(leadId)).next_action_at;
    expect(new Date(firstAt!).getHours()).toBe(12);
    await page.getByText("Kein nächster Schritt", { exact: true }).waitFor({ state: "detached" });
    await page.getByRole("button", { name: "Ändern" }).click();
    await fillAndSave(dialog("Nächsten Schritt setzen"), { "Nächster Schritt": "Rückruf mit Angebot" });
    await expect.poll(async () => (await leadRow(leadId)).next_action).toBe("Rückruf mit Angebot");
    expect(new Date((await leadRow(leadId)).next_action_at!).getTime()).toBe(new Date(firstAt!).getTime());

    // Assignee.
    await row("Zuständig").click();
    await pick("Zuständige Person wählen", "Ben Bauer");
    await expect.poll(async () => (await leadRow(leadId)).assigned_to).toBe(BEN_ID);
    await row("Zuständig").filter({ hasText: "Ben Bauer" }).waitFor();

    // The document opens through a signed address that serves its bytes.
    const documentLink = page.getByRole("link", { name: "angebot.txt öffnen" });
    await documentLink.waitFor();
    expect(await documentLink.textContent()).toContain("2 KB");
    const [popup] = await Promise.all([page.context().waitForEvent("page"), documentLink.click()]);
    await popup.waitForURL(/[?&]token=/);
    const address = popup.url();
    await popup.close();
    expect(await (await fetch(address)).text()).toBe("Angebot für die Halle");

    // A note: added, edited, deleted.
    await page.getByRole("button", { name: "Notiz hinzufügen" }).click();
    const noteSheet = dialog("Notiz hinzufügen");
    expect(await noteSheet.getByRole("button", { name: "Speichern" }).isDisabled()).toBe(true);
    await fillAndSave(noteSheet, { "Titel (optional)": "Telefonat", Notiz: "Hallenplan geschickt" });
    await chooseSection("Timeline");
    const timeline = page.getByRole("list", { name: "Timeline" });
    const note = timeline.getByRole("listitem").filter({ hasText: "Hallenplan geschickt" });
    await note.waitFor();
    expect(await note.textContent()).toContain("Telefonat");
    await note.getByRole("button", { name: "Bearbeiten" }).click();
    const editSheet = dialog("Notiz bearbeiten");
    await editSheet.getByLabel("Notiz", { exact: true }).fill("   ");
    expect(await editSheet.getByRole("button", { name: "Speichern" }).isDisabled()).toBe(true);
    await fillAndSave(editSheet, { "Titel (optional)": "", Notiz: "Hallenplan und Preise geschickt" });
    const edited = timeline.getByRole("listitem").filter({ hasText: "Hallenplan und Preise geschickt" });
    await edited.waitFor();
    // Without its title the note reads by its type.
    expect(await edited.textContent()).toMatch(/^Notiz/);
    await edited.getByRole("button", { name: "Löschen" }).click();
    await dialog("Notiz löschen?").getByRole("button", { name: "Löschen" }).click();
    await toast("Notiz gelöscht.").waitFor();
    await edited.waitFor({ state: "detached" });

    // A note another session adds appears while the timeline is shown.
    await call(annaDb, "add_lead_note", { p_lead_id: leadId, p_note: "Notiz aus der zweiten Sitzung" });
    await timeline.getByText("Notiz aus der zweiten Sitzung").waitFor({ timeout: 15_000 });

    // Closing: won moves into the won stage; reactivated; paused.
    await chooseSection("Übersicht");
    await page.getByRole("button", { name: "Gewonnen", exact: true }).click();
    await toast("Lead ist jetzt „Gewonnen“.").waitFor();
    await expect.poll(async () => {
      const lead = await leadRow(leadId);
      return [lead.status, lead.pipeline_stages?.name];
    }).toEqual(["WON", "Won"]);
    await row("Stufe").filter({ hasText: "Gewonnen" }).waitFor();
    await page.getByRole("button", { name: "Wieder aktivieren" }).click();
    await toast("Lead ist jetzt „Aktiv“.").waitFor();
    await expect.poll(async () => (await leadRow(leadId)).status).toBe("ACTIVE");
    await row("Stufe").filter({ hasText: "Kontaktiert" }).waitFor();
    await page.getByRole("button", { name: "Pausieren" }).click();
    await toast("Lead ist jetzt „Pausiert“.").waitFor();
    await expect.poll(async () => (await leadRow(leadId)).status).toBe("ON_HOLD");

    // The timeline tells each change in German (once it has read the closing's entries again).
    await chooseSection("Timeline");
    const told = [
      "Stufe geändert",
      "Neu → Kontaktiert",
      "Score geändert",
      "Wert geändert",
      "12.500\u00a0€",
      "Zuständigkeit geändert",
      "Status geändert",
      "Aktiv → Gewonnen",
      "Gewonnen → Aktiv",
      "Aktiv → Pausiert",
      "Lead erstellt",
    ];
    await expect
      .poll(
        async () => {
          const texts = (await timeline.getByRole("listitem").allTextContents()).join("\n");
          return told.filter((expected) => !texts.includes(expected));
        },
        { timeout: 15_000 },
      )
      .toEqual([]);
  });

  it("shows a refused stage move at once, then puts the old stage back with the refusal", async () => {
    const leadId = await freshLead(`E2E Rückweg ${Date.now()}`);
    await page.goto(`${env.pageOrigin}/crm/lead/${leadId}`);
    await row("Stufe").filter({ hasText: "Neu" }).waitFor();
    // Another session removes the lead, so the stand-in refuses the move.
    await call(annaDb, "soft_delete_lead", { p_lead_id: leadId });
    let release!: () => void;
    const released = new Promise<void>((resolve) => (release = resolve));
    await page.route("**/rest/v1/rpc/move_lead_stage", async (route: Route) => {
      await released;
      await route.continue();
    });
    await row("Stufe").click();
    await pick("Stufe wählen", "Recherchiert");
    await row("Stufe").filter({ hasText: "Recherchiert" }).waitFor();
    release();
    await toast("Dieser Lead wurde nicht gefunden \u2014 er wurde eventuell bereits entfernt.").waitFor();
    await row("Stufe").filter({ hasText: "Neu" }).waitFor();
    await page.unroute("**/rest/v1/rpc/move_lead_stage");
    expect((await leadRow(leadId)).pipeline_stages?.name).toBe("New");
  });
});

describe("while offline", () => {
  it("a score fails at once with the offline text and the sheet keeps its input", async () => {
    const leadId = await freshLead(`E2E Offline ${Date.now()}`);
    await page.goto(`${env.pageOrigin}/crm/lead/${leadId}`);
    await page.getByRole("button", { name: "Score setzen" }).click();
    const sheet = dialog("Score setzen");
    await sheet.getByLabel("Score (0–100)").fill("40");
    await sheet.getByLabel("Begründung").fill("Erstgespräch");
    await page.context().setOffline(true);
    try {
      await sheet.getByRole("button", { name: "Speichern" }).click();
      await sheet.getByRole("alert").filter({ hasText: "Keine Internetverbindung. Bearbeiten ist offline nicht möglich." }).waitFor();
      expect(await sheet.getByLabel("Score (0–100)").inputValue()).toBe("40");
    } finally {
      await page.context().setOffline(false);
    }
    expect((await leadRow(leadId)).score).toBeNull();
  });
});

describe("the create menu's note", () => {
  it("picks a lead by its company's name and adds the note to its timeline", async () => {
    const name = `E2E Notizweg ${Date.now()}`;
    const leadId = await freshLead(name);
    await call(annaDb, "set_lead_score", { p_lead_id: leadId, p_score: 64, p_reason: "Test" });
    await page.goto(`${env.pageOrigin}/aufgaben`);
    await page.getByRole("button", { name: "Neu anlegen" }).click();
    await dialog("Neu anlegen").getByText("Notiz", { exact: true }).click();
    const picker = dialog("Lead wählen");
    await picker.getByPlaceholder("Firmenname").fill(name);
    const hit = picker.getByRole("option", { name: new RegExp(name) });
    await hit.waitFor();
    expect(await hit.textContent()).toContain("Score 64");
    await hit.click();
    await fillAndSave(dialog("Notiz hinzufügen"), { Notiz: "Aus dem Menü notiert" });
    const { data, error } = await annaDb.from("lead_activities").select("activity_type, description").eq("lead_id", leadId).eq("activity_type", "NOTE");
    if (error) throw error;
    expect(data).toEqual([{ activity_type: "NOTE", description: "Aus dem Menü notiert" }]);
  });
});

describe("a lead this user cannot read, opened by its link", () => {
  it("says it is not there, without a retry that could never work, for another organization's lead and an unknown id", async () => {
    const fremdDb = await signedInBackend(env, demoUser(env, "otherOrganization"));
    const { data, error } = await fremdDb.from("leads").select("id").limit(1).single();
    if (error) throw error;
    for (const id of [(data as { id: string }).id, "00000000-0000-4000-8000-000000000000"]) {
      await page.goto(`${env.pageOrigin}/crm/lead/${id}`);
      await page.getByText("Lead nicht gefunden", { exact: true }).waitFor();
      expect(await page.getByText("Diesen Lead gibt es nicht, oder du hast keinen Zugriff darauf.").count()).toBe(1);
      expect(await page.getByText("Dieser Lead konnte nicht geladen werden.").count()).toBe(0);
      expect(await page.getByRole("button", { name: "Erneut versuchen" }).count()).toBe(0);
    }
  });
});

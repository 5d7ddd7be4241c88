// Import & Export in Chromium against the stand-in: a customer list of 2,000 rows in Windows-1252
// with duplicates inside the file and against the workspace is imported, the companies, contacts and
// leads exist afterwards, and each export downloads a file that reads back; a member who may only
// read the CRM sees no import but may export.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { demoUser, e2eEnv } from "../../support/env";
import { openSignedIn, signedInBackend } from "../../support/signIn";
import { customerFile } from "./customerFile";
import { exportFile, openImport } from "./importScreen";
import { createCsvWorkspace } from "./workspaceFixture";

const env = e2eEnv();
let browser: BrowserSession;

beforeAll(async () => {
  browser = await openBrowser();
});
afterAll(async () => {
  await browser?.close();
});

const today = () => {
  const now = new Date();
  return `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, "0")}-${String(now.getDate()).padStart(2, "0")}`;
};

describe("import and export", () => {
  it("imports 2,000 rows with duplicates once and exports what the workspace holds", { timeout: 600_000 }, async () => {
    const workspace = createCsvWorkspace(env.backendDir, `${Date.now()}`);
    const file = customerFile(workspace);
    expect(file.dataRows).toBe(2000);
    const user = { email: workspace.importer.email, password: env.demoPassword };
    const page = await openSignedIn(browser, env.pageOrigin, user);
    await openImport(page, env.pageOrigin);

    const [chooser] = await Promise.all([page.waitForEvent("filechooser"), page.getByRole("button", { name: "CSV-Datei auswählen" }).click()]);
    await chooser.setFiles({ name: "kunden.csv", mimeType: "text/csv", buffer: file.bytes });
    await page.getByText(`kunden.csv: 2000 Zeilen, ${file.expected.records} mit Unternehmen.`).waitFor();
    // Headers found by their names; the preview shows the umlauts of the Windows-1252 file.
    await page.getByRole("button", { name: /^Unternehmen \*/ }).filter({ hasText: "Spalte „Firma“" }).waitFor();
    await page.getByRole("button", { name: /^Ort/ }).filter({ hasText: "Spalte „Ort“" }).waitFor();
    await page.getByTestId("preview-record").first().filter({ hasText: "TSV Grün-Weiß 1 · Lübeck" }).waitFor();
    await page.getByText("Jürgen Müller 1 · Vorstand · kontakt1@gruen-weiss-1.de").waitFor();

    await page.getByRole("button", { name: `Import starten (${file.expected.records})` }).click();
    await page.getByRole("progressbar", { name: "Fortschritt des Imports" }).waitFor();
    await page.getByText("Import abgeschlossen").waitFor({ timeout: 540_000 });
    const done = page.getByText("Import abgeschlossen").locator("..");
    const { expected } = file;
    for (const line of [
      `${expected.companiesCreated} Unternehmen neu angelegt`,
      `${expected.companiesExisting} Unternehmen waren schon vorhanden`,
      `${expected.contactsCreated} Ansprechpartner angelegt`,
      `${expected.contactsSkipped} Ansprechpartner übersprungen (E-Mail schon vorhanden)`,
      `${expected.leadsCreated} Leads angelegt`,
    ]) {
      await done.getByText(line, { exact: true }).waitFor();
    }
    expect(await done.getByText(/konnten nicht übernommen werden/).count()).toBe(0);

    // What the backend holds now.
    const client = await signedInBackend(env, user);
    const count = async (table: string) => {
      const { count: rows, error } = await client.from(table).select("id", { count: "exact", head: true }).eq("workspace_id", workspace.workspaceId).is("deleted_at", null);
      if (error) throw error;
      return rows;
    };
    expect(await count("companies")).toBe(workspace.companies.length + expected.companiesCreated);
    expect(await count("contacts")).toBe(workspace.emails.length + expected.contactsCreated);
    expect(await count("leads")).toBe(expected.leadsCreated);
    for (const sample of file.samples) {
      const { data, error } = await client.from("companies").select("city, source_type").eq("workspace_id", workspace.workspaceId).eq("name", sample.name);
      expect(error).toBeNull();
      expect(data).toEqual([{ city: sample.city, source_type: "import" }]);
    }
    const { data: owners } = await client.from("leads").select("assigned_to, source_type").eq("workspace_id", workspace.workspaceId).limit(3);
    const { data: me } = await client.auth.getUser();
    expect(owners).toEqual(Array(3).fill({ assigned_to: me.user?.id, source_type: "import" }));

    // Each export reads back with a reference parser.
    await page.getByRole("button", { name: "Weitere Datei" }).click();
    const companies = await exportFile(page, "Unternehmen");
    expect(companies.name).toBe(`RIVO-Unternehmen-${workspace.workspaceName}-${today()}.csv`);
    expect([...companies.raw.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    expect(companies.rows[0]).toEqual(["Unternehmen", "Ort", "Website", "Typ", "Liga", "Angelegt am"]);
    expect(companies.rows).toHaveLength(1 + workspace.companies.length + expected.companiesCreated);
    expect(companies.rows).toContainEqual(expect.arrayContaining(["Förderverein 1€ Spende 1", "Göttingen", "Verein; gemeinnützig"]));
    expect(companies.rows).toContainEqual(expect.arrayContaining(["TSV Grün-Weiß 1", "Lübeck", "www.gruen-weiss-1.de", "Sportverein"]));

    const contacts = await exportFile(page, "Kontakte");
    expect(contacts.rows).toHaveLength(1 + workspace.emails.length + expected.contactsCreated);
    expect(contacts.rows).toContainEqual(["Jürgen Müller 1", "Jürgen", "Müller 1", "Vorstand", "TSV Grün-Weiß 1", "kontakt1@gruen-weiss-1.de", "+49 431 1000", "nein"]);

    const leads = await exportFile(page, "Leads");
    expect(leads.rows[0]).toEqual(["Unternehmen", "Ort", "Stufe", "Status", "Priorität", "Score", "Wert", "Nächster Schritt", "Fällig", "Zuständig", "Quelle", "Angelegt am"]);
    expect(leads.rows).toHaveLength(1 + expected.leadsCreated);
    expect(leads.rows.slice(1).every((row) => row[3] === "Aktiv" && row[4] === "Mittel" && row[9] === workspace.importer.fullName && row[10] === "Import")).toBe(true);
    await page.close();
  });

  it("shows a member who may only read the CRM no import, but the export", async () => {
    const viewer = await openBrowser();
    const page = await openSignedIn(viewer, env.pageOrigin, demoUser(env, "readOnly")).catch(async (error: unknown) => {
      await viewer.close();
      throw error;
    });
    await openImport(page, env.pageOrigin);
    await page.getByText("Keine Berechtigung").waitFor();
    await page.getByText("Importieren dürfen nur Mitglieder, die im CRM schreiben dürfen.").waitFor();
    expect(await page.getByRole("button", { name: "CSV-Datei auswählen" }).count()).toBe(0);
    const contacts = await exportFile(page, "Kontakte");
    expect(contacts.rows[0]).toEqual(["Name", "Vorname", "Nachname", "Position", "Unternehmen", "E-Mail", "Telefon", "Entscheider"]);
    expect(contacts.rows.length).toBeGreaterThan(100);
    await viewer.close();
  });
});

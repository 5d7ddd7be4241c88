// Quick capture where it can go wrong: a member who may not save what was recognised, a save that
// stores nothing or only a part, the preview left while "Alle speichern" runs, and the dialog closed
// while an analysis with a file runs. Every outcome is checked where it lands: the backend's rows,
// the stored files and the device's inbox. The saves that store run for a seller of a workspace of
// the test's own, with a lead of its own that a capture names.
import type { SupabaseClient } from "@supabase/supabase-js";
import type { Locator, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { demoUser, e2eEnv } from "../../support/env";
import { openSignedIn, signedInBackend } from "../../support/signIn";
import { scriptCapture } from "../../support/captureScript";
import { createCompanyWithLead } from "../../support/crmRecords";
import { createPrivateWorkspace } from "../../support/privateWorkspace";

const env = e2eEnv();
const greta = demoUser(env, "readOnly");
const stamp = Date.now().toString(36);

let sellerBrowser: BrowserSession;
let gretaBrowser: BrowserSession;
let sellerPage: Page;
let gretaPage: Page;
let backend: SupabaseClient;
/** The company of the seller's lead, which a capture text names. */
let leadCompany: string;

async function rows<T = Record<string, unknown>>(query: PromiseLike<{ data: unknown; error: unknown }>): Promise<T[]> {
  const { data, error } = await query;
  if (error) throw error;
  return (data ?? []) as T[];
}

beforeAll(async () => {
  // A workspace of its own: the capture links by name only among the first 1,000 leads it reads,
  // which Vertrieb Nord's demo leads nearly fill. The name is of plain words, so that no sentence
  // break falls inside it.
  const own = createPrivateWorkspace(env.backendDir, "Erfassungsfehler", stamp);
  const seller = { email: own.seller.email, password: env.demoPassword };
  backend = await signedInBackend(env, seller);
  leadCompany = (await createCompanyWithLead(backend, `Hafenkante ${stamp}`, {}, own.workspaceId)).company;
  // A browser each: pages of one profile share the signed-in session.
  sellerBrowser = await openBrowser();
  gretaBrowser = await openBrowser();
  sellerPage = await openSignedIn(sellerBrowser, env.pageOrigin, seller);
  gretaPage = await openSignedIn(gretaBrowser, env.pageOrigin, greta);
});

afterAll(async () => {
  await scriptCapture(env, []);
  await sellerBrowser?.close();
  await gretaBrowser?.close();
});

async function openCapture(page: Page, text: string, file?: string): Promise<Locator> {
  await page.getByRole("button", { name: /Schnellerfassung/ }).waitFor();
  await page.keyboard.press("Control+j");
  const dialog = page.getByRole("dialog", { name: "Was steht an?" });
  await dialog.getByLabel("Was steht an?").fill(text);
  if (file) {
    await dialog.getByTestId("capture-file-input").setInputFiles({ name: file, mimeType: "application/pdf", buffer: Buffer.from(`%PDF-1.4 ${file}`) });
    await dialog.getByText(file).waitFor();
  }
  return dialog;
}

const preview = (page: Page) => page.getByRole("dialog", { name: "Erkannte Einträge" });

function inboxTexts(page: Page): Promise<string[]> {
  return page.evaluate(() => (JSON.parse(localStorage.getItem("rivo-quickcapture-local-inbox") ?? "[]") as { rawText: string }[]).map((i) => i.rawText));
}

/** Whether the bucket still serves the file at that path. */
async function fileStored(path: string): Promise<boolean> {
  const { data, error } = await backend.storage.from("capture-uploads").createSignedUrl(path, 60);
  if (error || !data) return false;
  return (await fetch(data.signedUrl)).status === 200;
}

describe("quick capture for a member who may not save what was recognised", () => {
  it("offers nothing to save when every entry is of a type the member may not save, until one is made an idea", async () => {
    const id = `nur-termin-${stamp}`;
    await scriptCapture(env, [{ on: "text", contains: id, status: 200, json: { entries: [{ type: "event", title: `Termin ${id}`, dateHint: "morgen 10 uhr" }] } }]);
    await gretaPage.goto(`${env.pageOrigin}/aufgaben`);
    await (await openCapture(gretaPage, `Termin ${id}`)).getByRole("button", { name: "Erkennen" }).click();
    const sheet = preview(gretaPage);
    await sheet.getByRole("button", { name: `Unklar: Termin ${id}` }).waitFor();
    await sheet.getByText('Keine Berechtigung für "event" in diesem Arbeitsbereich.').waitFor();
    expect(await sheet.getByRole("button", { name: "Alle speichern" }).isDisabled()).toBe(true);
    await sheet.getByText(/Du darfst diese Einträge in diesem Arbeitsbereich nicht speichern/).waitFor();
    expect(await inboxTexts(gretaPage)).not.toContain(`Termin ${id}`);

    // Chosen as an idea in the editor, it is saved into the device's inbox, knowingly.
    await sheet.getByRole("button", { name: `Unklar: Termin ${id}` }).click();
    const editor = gretaPage.getByRole("dialog", { name: "Eintrag bearbeiten" });
    await editor.getByRole("button", { name: "Typ: Unklar" }).click();
    await gretaPage.getByRole("dialog", { name: "Typ wählen" }).getByText("Idee", { exact: true }).click();
    await editor.getByRole("button", { name: "Übernehmen" }).click();
    await sheet.getByRole("button", { name: "Alle speichern" }).click();
    await sheet.waitFor({ state: "detached" });
    await gretaPage.getByText(`„Termin ${id}“ gespeichert.`).waitFor();
    expect(await inboxTexts(gretaPage)).toContain(`Termin ${id}`);
  });

  it("saves what the member may save and says how many of how many entries were stored", async () => {
    const id = `teils-${stamp}`;
    await scriptCapture(env, [
      {
        on: "text",
        contains: id,
        status: 200,
        json: { entries: [{ type: "idea", title: `Idee ${id}`, rawText: `Idee ${id}` }, { type: "event", title: `Besuch ${id}`, rawText: `Besuch ${id}`, dateHint: "morgen 9 uhr" }] },
      },
    ]);
    await gretaPage.goto(`${env.pageOrigin}/aufgaben`);
    await (await openCapture(gretaPage, `Zwei Dinge ${id}`)).getByRole("button", { name: "Erkennen" }).click();
    const sheet = preview(gretaPage);
    await sheet.getByRole("heading", { name: "2 Einträge erkannt" }).waitFor();
    await sheet.getByRole("button", { name: "Alle speichern" }).click();
    await sheet.getByRole("alert").filter({ hasText: "1 von 2 Einträgen gespeichert." }).waitFor();
    await gretaPage.getByText(`„Besuch ${id}“ konnte nicht gespeichert werden: Keine Berechtigung für "event" in diesem Arbeitsbereich.`).waitFor();
    await sheet.getByRole("heading", { name: "1 Eintrag erkannt" }).waitFor();
    const inbox = await inboxTexts(gretaPage);
    expect([inbox.includes(`Idee ${id}`), inbox.includes(`Besuch ${id}`)]).toEqual([true, false]);
    await sheet.getByRole("button", { name: "Verwerfen" }).click();
    await sheet.waitFor({ state: "detached" });
  });
});

describe("a save that stores nothing", () => {
  it("says so in the sheet when every entry failed, here because the network is gone", async () => {
    const id = `offline-${stamp}`;
    await scriptCapture(env, [
      {
        on: "text",
        contains: id,
        status: 200,
        json: { entries: [{ type: "task", title: `Aufgabe ${id}` }, { type: "event", title: `Termin ${id}`, dateHint: "morgen 11 uhr" }] },
      },
    ]);
    await sellerPage.goto(`${env.pageOrigin}/aufgaben`);
    await (await openCapture(sellerPage, `Offline ${id}`)).getByRole("button", { name: "Erkennen" }).click();
    const sheet = preview(sellerPage);
    await sheet.getByRole("heading", { name: "2 Einträge erkannt" }).waitFor();
    await sellerPage.context().setOffline(true);
    try {
      await sheet.getByRole("button", { name: "Alle speichern" }).click();
      await sheet.getByRole("alert").filter({ hasText: "Keiner der 2 Einträge wurde gespeichert." }).waitFor();
      await sheet.getByRole("heading", { name: "2 Einträge erkannt" }).waitFor();
    } finally {
      await sellerPage.context().setOffline(false);
    }
    expect(await rows(backend.from("tasks").select("id").eq("title", `Aufgabe ${id}`))).toEqual([]);
    await sheet.getByRole("button", { name: "Verwerfen" }).click();
    await sheet.waitFor({ state: "detached" });
  });
});

type Leave = "Zurück" | "Verwerfen" | "Escape" | "backdrop";

async function pressLeave(page: Page, how: Leave): Promise<void> {
  const sheet = preview(page);
  if (how === "Escape") await page.keyboard.press("Escape");
  // The backdrop is the dimmed area around the sheet, beside the dialog.
  else if (how === "backdrop") await page.getByRole("button", { name: "Schließen", exact: true }).last().click({ position: { x: 5, y: 5 } });
  else await sheet.getByRole("button", { name: how }).click({ force: true });
}

describe("leaving the preview while 'Alle speichern' runs", () => {
  const cases: { surface: "dialog" | "home card"; how: Leave }[] = [
    { surface: "dialog", how: "Zurück" },
    { surface: "dialog", how: "Escape" },
    { surface: "dialog", how: "backdrop" },
    { surface: "dialog", how: "Verwerfen" },
    { surface: "home card", how: "Zurück" },
    { surface: "home card", how: "Escape" },
  ];

  it.each(cases)("$surface, $how mid-save: every entry stored once, the document's file kept, the form empty", async ({ surface, how }) => {
    const id = `mitten-${surface === "dialog" ? "d" : "h"}-${how.slice(0, 3)}-${stamp}`.replace(/[^\w-]/g, "");
    const file = `Angebot-${id}.pdf`;
    await scriptCapture(env, [
      {
        on: "text",
        contains: id,
        status: 200,
        json: { entries: [{ type: "task", title: `Aufgabe ${id}` }, { type: "document", title: `Angebot für ${leadCompany}`, documentSummary: `Angebot ${id}` }] },
      },
    ]);
    // The document's registration waits until the leaving control has been pressed.
    let reached!: () => void;
    const atRegistration = new Promise<void>((resolve) => (reached = resolve));
    let release!: () => void;
    const released = new Promise<void>((resolve) => (release = resolve));
    await sellerPage.route("**/rest/v1/rpc/register_document", async (route) => {
      reached();
      await released;
      await route.continue();
    });
    try {
      let form: Locator;
      if (surface === "dialog") {
        await sellerPage.goto(`${env.pageOrigin}/aufgaben`);
        form = await openCapture(sellerPage, `Nachbericht ${id}`, file);
      } else {
        await sellerPage.goto(`${env.pageOrigin}/home`);
        // Without the dialog the home card holds the page's only capture form.
        form = sellerPage.locator("body");
        await form.getByLabel("Was steht an?").fill(`Nachbericht ${id}`);
        await form.getByTestId("capture-file-input").setInputFiles({ name: file, mimeType: "application/pdf", buffer: Buffer.from(`%PDF-1.4 ${file}`) });
        await form.getByText(file).waitFor();
      }
      await form.getByRole("button", { name: "Erkennen" }).click();
      const sheet = preview(sellerPage);
      await sheet.getByRole("heading", { name: "2 Einträge erkannt" }).waitFor();
      await sheet.getByRole("button", { name: "Alle speichern" }).click();
      await atRegistration;
      await pressLeave(sellerPage, how);
      // The sheet stays while its save runs.
      await sellerPage.waitForTimeout(300);
      expect(await sheet.isVisible()).toBe(true);
      release();
      await sheet.waitFor({ state: "detached", timeout: 30_000 });
      await sellerPage.getByText(`„Aufgabe ${id}“ gespeichert.`).waitFor();
      await sellerPage.getByText(`„Angebot für ${leadCompany}“ gespeichert.`).first().waitFor();
    } finally {
      release();
      await sellerPage.unroute("**/rest/v1/rpc/register_document");
    }
    expect(await rows(backend.from("tasks").select("id").eq("title", `Aufgabe ${id}`))).toHaveLength(1);
    const docs = await rows<{ storage_path: string }>(backend.from("documents").select("storage_path").eq("file_name", file));
    expect(docs).toHaveLength(1);
    expect(await fileStored(docs[0]!.storage_path)).toBe(true);
    if (surface === "home card") {
      const form = sellerPage.getByLabel("Was steht an?");
      expect(await form.inputValue()).toBe("");
      expect(await sellerPage.getByText(file).count()).toBe(0);
    }
  });
});

describe("closing the dialog while an analysis with a file runs", () => {
  it("removes the file it uploaded", async () => {
    const file = `Spaet-${stamp}.pdf`;
    await scriptCapture(env, [{ on: "file", contains: `Spaet-${stamp}`, status: 200, delay_ms: 8_000, json: { entries: [] } }]);
    await sellerPage.goto(`${env.pageOrigin}/aufgaben`);
    const uploaded: string[] = [];
    const onRequest = (request: { method(): string; url(): string }) => {
      const marker = "/storage/v1/object/capture-uploads/";
      const url = new URL(request.url());
      if (request.method() === "POST" && url.pathname.startsWith(marker)) uploaded.push(decodeURIComponent(url.pathname.slice(marker.length)));
    };
    sellerPage.on("request", onRequest);
    try {
      const dialog = await openCapture(sellerPage, `Dokument ${stamp}`, file);
      await dialog.getByRole("button", { name: "Erkennen" }).click();
      await dialog.getByText("KI wertet aus …").waitFor();
      expect(uploaded).toHaveLength(1);
      await expect.poll(() => fileStored(uploaded[0]!)).toBe(true);
      await sellerPage.keyboard.press("Escape");
      await dialog.waitFor({ state: "detached" });
      await expect.poll(() => fileStored(uploaded[0]!), { timeout: 5_000 }).toBe(false);
    } finally {
      sellerPage.off("request", onRequest);
    }
  });
});

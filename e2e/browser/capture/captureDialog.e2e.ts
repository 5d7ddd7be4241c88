// Quick capture in the page against the stand-in and its AI service: a capture with a task, an
// appointment, a new lead and an idea is reviewed, saved where each belongs and undone again; with
// the service failing the page's rules answer; a PDF about a lead of the test's own becomes a document
// on that lead.
import type { SupabaseClient } from "@supabase/supabase-js";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { FAKE_MICROPHONE } from "./fakeMicrophone";
import { demoUser, e2eEnv } from "../../support/env";
import { openSignedIn, signedInBackend, submitSignIn } from "../../support/signIn";
import { scriptCapture } from "../../support/captureScript";
import { createCompanyWithLead } from "../../support/crmRecords";
import { createPrivateWorkspace } from "../../support/privateWorkspace";

const env = e2eEnv();
const ben = demoUser(env, "oneWorkspace");
const stamp = Date.now().toString(36);

let browser: BrowserSession;
let page: Page;
let backend: SupabaseClient;

beforeAll(async () => {
  backend = await signedInBackend(env, ben);
  browser = await openBrowser();
  page = await browser.context.newPage();
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(`${env.pageOrigin}/`);
  await submitSignIn(page, ben);
  await page.waitForURL(/\/home$/, { timeout: 30_000 });
});

afterAll(async () => {
  await scriptCapture(env, []);
  await browser?.close();
});

async function openCapture(text: string, on: Page = page) {
  // The shortcut listens once the signed-in shell is drawn.
  await on.getByRole("button", { name: /Schnellerfassung/ }).waitFor();
  await on.keyboard.press("Control+j");
  const dialog = on.getByRole("dialog", { name: "Was steht an?" });
  await dialog.getByLabel("Was steht an?").fill(text);
  return dialog;
}

const preview = (on: Page = page) => on.getByRole("dialog", { name: "Erkannte Einträge" });

// The rows as the test reads them; the client library types an embedded row as a list.
async function rows<T = Record<string, unknown>>(query: PromiseLike<{ data: unknown; error: unknown }>): Promise<T[]> {
  const { data, error } = await query;
  if (error) throw error;
  return (data ?? []) as T[];
}

describe("quick capture", () => {
  it("saves a task, an appointment, a new lead and an idea where each belongs, and undoes each", async () => {
    await scriptCapture(env, [
      {
        on: "text",
        contains: stamp,
        status: 200,
        json: {
          summary: `Vier Einträge ${stamp}`,
          entries: [
            { type: "task", title: `Angebot ${stamp} schicken` },
            { type: "event", title: `Besuch ${stamp}`, dateHint: "morgen 10 uhr", durationMinutes: 45, location: "Husum" },
            { type: "lead", title: `Neuer Kontakt ${stamp}`, contactNameHint: `Kestrel ${stamp} GmbH`, contactEmail: `jana.${stamp}@kestrel.test` },
            { type: "idea", title: `Idee ${stamp}`, rawText: `Idee: Wartungsverträge ${stamp}` },
          ],
        },
      },
    ]);
    const dialog = await openCapture(`Alles von heute ${stamp}`);
    await dialog.getByRole("button", { name: "Erkennen" }).click();
    await preview().getByRole("heading", { name: "4 Einträge erkannt" }).waitFor();
    await preview().getByText("KI", { exact: true }).waitFor();
    expect(await preview().getByTestId("capture-entry").locator("button").first().evaluateAll((nodes) => nodes.length)).toBe(1);
    const labels = await preview().getByTestId("capture-entry").evaluateAll((nodes) => nodes.map((n) => n.querySelector("button")?.getAttribute("aria-label")));
    expect(labels).toEqual([`Aufgabe: Angebot ${stamp} schicken`, `Termin: Besuch ${stamp}`, `Neuer Lead: Neuer Kontakt ${stamp}`, `Idee: Idee ${stamp}`]);

    await preview().getByRole("button", { name: "Alle speichern" }).click();
    await preview().waitFor({ state: "detached" });
    await page.getByText(`„Idee ${stamp}“ gespeichert.`).waitFor();

    const [task] = await rows(backend.from("tasks").select("id, deleted_at").eq("title", `Angebot ${stamp} schicken`));
    const [event] = await rows<{ id: string; start_at: string; end_at: string; location: string }>(
      backend.from("calendar_events").select("id, start_at, end_at, location").eq("title", `Besuch ${stamp}`),
    );
    const [lead] = await rows<{ id: string; primary_contact_id: string | null; companies: { name: string } }>(
      backend.from("leads").select("id, primary_contact_id, companies!inner(name)").eq("companies.name", `Kestrel ${stamp} GmbH`),
    );
    expect(task).toBeDefined();
    expect(event?.location).toBe("Husum");
    expect(Date.parse(event!.end_at) - Date.parse(event!.start_at)).toBe(45 * 60_000);
    expect(lead?.primary_contact_id).toBeTruthy();

    // Each toast offers its undo; all four are pressed while they still show.
    const undo = page.getByRole("button", { name: "Rückgängig" });
    await expect.poll(() => undo.count()).toBe(4);
    for (let i = 0; i < 4; i++) await undo.first().click();

    await expect.poll(async () => (await rows(backend.from("tasks").select("deleted_at").eq("id", task!.id)))[0]).toMatchObject({ deleted_at: expect.any(String) });
    await expect.poll(async () => (await rows(backend.from("calendar_events").select("id").eq("id", event!.id).is("deleted_at", null))).length).toBe(0);
    await expect.poll(async () => (await rows(backend.from("leads").select("deleted_at").eq("id", lead!.id)))[0]).toMatchObject({ deleted_at: expect.any(String) });
    await page.goto(`${env.pageOrigin}/mehr/eingang`);
    await page.getByRole("heading", { name: "Eingang" }).waitFor();
    expect(await page.getByText(`Idee: Wartungsverträge ${stamp}`).count()).toBe(0);
  });

  it("keeps an idea in the inbox, per user, until it is discarded there", async () => {
    await scriptCapture(env, [{ on: "text", contains: `inbox-${stamp}`, status: 200, json: { entries: [{ type: "idea", title: "Idee", rawText: `Idee inbox-${stamp}` }] } }]);
    await page.goto(`${env.pageOrigin}/aufgaben`);
    const dialog = await openCapture(`Idee inbox-${stamp}`);
    await dialog.getByRole("button", { name: "Erkennen" }).click();
    await preview().getByRole("button", { name: "Alle speichern" }).click();
    await preview().waitFor({ state: "detached" });
    await page.goto(`${env.pageOrigin}/mehr/eingang`);
    const card = page.getByTestId("inbox-item").filter({ hasText: `Idee inbox-${stamp}` });
    await card.waitFor();
    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem("rivo-quickcapture-local-inbox") ?? "[]") as { userId: string; rawText: string }[]);
    const { data } = await backend.auth.getUser();
    expect(stored.find((i) => i.rawText === `Idee inbox-${stamp}`)?.userId).toBe(data.user?.id);
    await card.getByRole("button", { name: "Verwerfen" }).click();
    await card.waitFor({ state: "detached" });
  });

  it("falls back to the page's rules when the service fails on a text", async () => {
    await scriptCapture(env, [{ on: "text", contains: `regeln-${stamp}`, status: 503, json: { error: "AI_RATE_LIMITED" } }]);
    await page.goto(`${env.pageOrigin}/aufgaben`);
    const dialog = await openCapture(`Rechnung regeln-${stamp} bis Freitag schicken`);
    await dialog.getByRole("button", { name: "Erkennen" }).click();
    await preview().getByText("Regeln", { exact: true }).waitFor();
    expect(await preview().getByTestId("capture-entry").count()).toBeGreaterThan(0);
    await preview().getByRole("button", { name: "Verwerfen" }).click();
    await preview().waitFor({ state: "detached" });
  });

  it("registers an attached PDF as a document on the lead the text names", async () => {
    await scriptCapture(env, []);
    // A lead of its own, in a workspace of its own: the capture links by name only among the first
    // 1,000 leads it reads, which Vertrieb Nord's demo leads nearly fill. The company's name is of
    // plain words, so that no sentence break falls inside it.
    const own = createPrivateWorkspace(env.backendDir, "Erfassung", stamp);
    const seller = { email: own.seller.email, password: env.demoPassword };
    const sellerDb = await signedInBackend(env, seller);
    const lead = await createCompanyWithLead(sellerDb, `Werftblick ${stamp}`, {}, own.workspaceId);
    const session = await openBrowser();
    try {
      const sellerPage = await openSignedIn(session, env.pageOrigin, seller);
      await sellerPage.goto(`${env.pageOrigin}/aufgaben`);
      const dialog = await openCapture(`Angebot für ${lead.company}`, sellerPage);
      await dialog.getByTestId("capture-file-input").setInputFiles({ name: `Angebot-${stamp}.pdf`, mimeType: "application/pdf", buffer: Buffer.from("%PDF-1.4 Angebot") });
      await dialog.getByText(`Angebot-${stamp}.pdf`).waitFor();
      await dialog.getByRole("button", { name: "Erkennen" }).click();
      const row = preview(sellerPage).getByRole("button", { name: new RegExp(`^Dokument: .*Angebot-${stamp}`) });
      await row.waitFor();
      await preview(sellerPage).getByRole("button", { name: "Alle speichern" }).click();
      await preview(sellerPage).waitFor({ state: "detached", timeout: 30_000 });
    } finally {
      await session.close();
    }
    const docs = await rows<{ lead_id: string; mime_type: string; storage_path: string }>(
      sellerDb.from("documents").select("lead_id, mime_type, storage_path").eq("file_name", `Angebot-${stamp}.pdf`),
    );
    expect(docs).toEqual([{ lead_id: lead.leadId, mime_type: "application/pdf", storage_path: expect.stringMatching(/\.pdf$/) }]);
  });

  it("records a voice note with the fake microphone and uploads it in the type it was recorded in", async () => {
    // The upload stays in storage while the preview is open, so the service is told to accept it.
    await scriptCapture(env, [{ on: "audio", status: 200, json: { summary: "Sprachnotiz", transcript: "Ton", entries: [] } }]);
    const session = await openBrowser({ extraArgs: FAKE_MICROPHONE });
    try {
      const p = await session.context.newPage();
      await p.setViewportSize({ width: 1280, height: 800 });
      await p.goto(`${env.pageOrigin}/`);
      await submitSignIn(p, ben);
      await p.waitForURL(/\/home$/, { timeout: 30_000 });
      const sent: { path: string; name: string; mimeType: string; kind: string }[] = [];
      p.on("request", (request) => {
        if (request.url().includes("/api/public/capture-process")) sent.push(...((JSON.parse(request.postData() ?? "{}") as { files?: typeof sent }).files ?? []));
      });
      await p.getByRole("button", { name: /Schnellerfassung/ }).click();
      const dialog = p.getByRole("dialog", { name: "Was steht an?" });
      await dialog.getByRole("button", { name: "Sprachnotiz aufnehmen" }).click();
      await p.locator('[aria-label^="Aufnahme läuft, 0:02"]').waitFor();
      await dialog.getByRole("button", { name: "Fertig" }).click();
      await dialog.getByTestId("capture-attachment").filter({ hasText: "Sprachnotiz" }).waitFor();
      await dialog.getByRole("button", { name: "Erkennen" }).click();
      await p.getByRole("dialog", { name: "Erkannte Einträge" }).waitFor();
      expect(sent).toHaveLength(1);
      const file = sent[0]!;
      expect(file).toMatchObject({ kind: "audio", mimeType: "audio/webm", name: expect.stringMatching(/^Sprachnotiz \d\d:\d\d\.webm$/) });
      const { data, error } = await backend.storage.from("capture-uploads").createSignedUrl(file.path, 60);
      expect(error).toBeNull();
      const stored = await fetch(data!.signedUrl);
      expect(stored.status).toBe(200);
      expect(stored.headers.get("content-type")?.split(";")[0]).toBe("audio/webm");
      expect((await stored.arrayBuffer()).byteLength).toBeGreaterThan(0);
      expect(file.path).toMatch(/\.webm$/);
    } finally {
      await session.close();
    }
  });
});

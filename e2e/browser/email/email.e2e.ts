// E-mail in Chromium, against a stand-in of its own with private mail servers (mailStandIn.ts): the
// demo mailbox's suggestions in the inbox (taken over into the task list, dismissed, an automatic
// task undone and opened), its conversations with summary, label, drafts and history, a member who
// may read but not send, the demo mailbox (no password) shown as failing; then a mailbox connected
// through the integrations screen receives a customer's request, whose AI draft is sent once on a
// double click and answered by hand, both delivered over SMTP; and a mailbox connected with a wrong
// password shows "Fehler beim Abruf" after the next fetch.
import { randomUUID } from "node:crypto";
import type { SupabaseClient } from "@supabase/supabase-js";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { openSignedIn, signedInBackend } from "../../support/signIn";
import { rawMail, startMailStandIn, type MailStandIn } from "./mailStandIn";

const NORD = "20000000-0000-4000-8000-000000000001";
const SUED = "20000000-0000-4000-8000-000000000002";
const BANDENWERBUNG = "Anfrage Bandenwerbung Saison 2027";

let mail: MailStandIn;
let browser: BrowserSession;
const user = (email: string) => ({ email, password: mail.backend.demoPassword });
const env = () => ({ backendUrl: mail.backend.url, backendClientKey: mail.backend.key }) as Parameters<typeof signedInBackend>[0];

beforeAll(async () => {
  mail = await startMailStandIn();
  browser = await openBrowser();
}, 300_000);
afterAll(async () => {
  await browser?.close();
  await mail?.stop();
});

/** A page signed in as `email`; the profile's earlier session is forgotten first. */
async function signedIn(email: string): Promise<Page> {
  const blank = await browser.context.newPage();
  await blank.goto(`${mail.origin}/login`);
  await blank.evaluate(() => localStorage.clear());
  await blank.close();
  const page = await openSignedIn(browser, mail.origin, user(email));
  page.setDefaultTimeout(30_000);
  return page;
}

const card = (page: Page, title: string) => page.getByRole("article", { name: title, exact: true });
const sectionCount = (page: Page, title: string) => page.getByRole("heading", { name: title, exact: true }).locator("xpath=..").getByTestId("section-count");

async function openSuggestions(client: SupabaseClient, workspaceId: string): Promise<number> {
  const { count, error } = await client.from("email_suggestions").select("id", { count: "exact", head: true }).eq("workspace_id", workspaceId).eq("status", "open");
  if (error) throw error;
  return count ?? 0;
}

describe("the demo mailbox", { timeout: 240_000 }, () => {
  it("shows its suggestions in the inbox: one taken over into the task list, one dismissed, an automatic task undone and another opened", async () => {
    const ben = await signedInBackend(env(), user("ben@demo.rivo"));
    const open = await openSuggestions(ben, NORD);
    expect(open).toBeGreaterThan(3);
    const page = await signedIn("ben@demo.rivo");
    await page.goto(`${mail.origin}/mehr/eingang`);
    await page.getByRole("heading", { name: "Aus E-Mails" }).waitFor();
    await expect.poll(() => sectionCount(page, "Aus E-Mails").textContent()).toBe(String(open));
    await page.getByRole("heading", { name: "Automatisch angelegt (7 Tage)" }).waitFor();

    const lars = card(page, "Lars Jacobsen zurückrufen");
    await expect.poll(() => lars.textContent()).toContain("Lars Jacobsen · „Rückruf wegen Hallenbelegung“");
    await lars.getByRole("button", { name: "Übernehmen" }).click();
    await page.getByRole("alert").filter({ hasText: "Aufgabe angelegt." }).waitFor();
    await lars.waitFor({ state: "detached" });

    await card(page, "Angebot für Jörg Feddersen erstellen").getByRole("button", { name: "Verwerfen" }).click();
    await card(page, "Angebot für Jörg Feddersen erstellen").waitFor({ state: "detached" });
    await expect.poll(() => sectionCount(page, "Aus E-Mails").textContent()).toBe(String(open - 2));
    expect(await openSuggestions(ben, NORD)).toBe(open - 2);

    const undone = card(page, "Sönke Hansen zurückrufen");
    expect(await undone.getByText("Automatisch angelegt", { exact: true }).count()).toBe(1);
    const undoneTask = mail.sql(
      `SELECT created_task_id FROM public.email_suggestions WHERE workspace_id = '${NORD}' AND title = 'Sönke Hansen zurückrufen' AND status = 'auto_created'`,
    ).trim();
    await undone.getByRole("button", { name: "Rückgängig" }).click();
    await page.getByRole("alert").filter({ hasText: "Automatisch angelegte Aufgabe entfernt." }).waitFor();
    await undone.waitFor({ state: "detached" });
    expect(mail.sql(`SELECT deleted_at IS NOT NULL FROM public.tasks WHERE id = '${undoneTask}'`).trim()).toBe("t");

    // An automatic task opens with its link back to the mail it came from.
    await card(page, "Frauke Petersen zurückrufen").getByRole("button", { name: "Aufgabe ansehen" }).click();
    await page.waitForURL(/\/aufgaben\/[0-9a-f-]{36}$/);
    await page.getByRole("heading", { name: "Frauke Petersen zurückrufen" }).waitFor();
    await page.getByRole("link", { name: "Aus E-Mail" }).click();
    await page.waitForURL(/\/mehr\/kommunikation-thread\/[0-9a-f-]{36}$/);
    await page.getByRole("heading", { name: "Rückrufbitte – Sommerfest Nordlicht", level: 1 }).waitFor();

    // The task taken over is ben's own now.
    await page.goto(`${mail.origin}/aufgaben`);
    await page.getByPlaceholder("Aufgaben suchen").fill("Lars Jacobsen");
    await page.getByRole("checkbox", { name: "Lars Jacobsen zurückrufen erledigen" }).waitFor();
    await page.close();
  });

  it("lists the conversations with the unread count and a literal search, and shows one with summary, label, draft and history", async () => {
    const ben = await signedInBackend(env(), user("ben@demo.rivo"));
    const { data: threads, error } = await ben.from("email_threads").select("id, is_read").eq("workspace_id", NORD).eq("is_archived", false);
    if (error) throw error;
    const unread = threads!.filter((t) => !t.is_read).length;
    const page = await signedIn("ben@demo.rivo");
    await page.goto(`${mail.origin}/mehr`);
    await page.getByRole("link", { name: "Kommunikation" }).click();
    await page.waitForURL(/\/mehr\/kommunikation$/);
    await page.getByText(`${unread} ungelesen`).waitFor();
    const list = page.getByRole("list", { name: "Unterhaltungen" });
    await expect.poll(() => list.getByRole("link").count()).toBe(threads!.length);

    const search = page.getByRole("textbox", { name: "Betreff durchsuchen" });
    await search.fill("%");
    await page.getByText("Für diese Suche gibt es keine Treffer.").waitFor();
    await search.fill("hafenfest");
    await expect.poll(() => list.getByRole("link").allTextContents()).toEqual([expect.stringMatching(/^Re: Angebot Hafenfest 2027/), expect.stringMatching(/^Fotos vom Hafenfest/)]);
    await search.fill("");
    await list.getByRole("link", { name: BANDENWERBUNG }).click();

    await page.getByRole("heading", { name: BANDENWERBUNG, level: 1 }).waitFor();
    await page.getByText("soenke.hansen@tsv-eiderstedt.de", { exact: true }).first().waitFor();
    const ai = page.getByRole("region", { name: "KI-Zusammenfassung" });
    await ai.getByText("Angebot", { exact: true }).waitFor();
    await ai.getByText(/Könnten Sie uns ein Angebot für zwölf Bandenmeter schicken\?/).waitFor();
    const drafts = page.getByRole("region", { name: "KI-Entwürfe zur Freigabe" });
    await drafts.getByText(/Wir stellen Ihnen ein passendes Angebot zusammen/).waitFor();
    expect(await drafts.getByRole("button", { name: "Prüfen & senden" }).count()).toBe(1);
    const history = page.getByRole("region", { name: "Verlauf" });
    await history.getByText(/Gern auch mit einer Variante inklusive LED-Bande/).waitFor();
    expect(await history.getByTestId("section-count").textContent()).toBe("1");
    await page.getByLabel("Antworten als vertrieb-nord@belura-demo.de").waitFor();
    await page.close();
  });

  it("shows the demo mailbox, which has no password, as failing to fetch instead of active", async () => {
    const page = await signedIn("ben@demo.rivo");
    await page.goto(`${mail.origin}/mehr/integrationen`);
    const row = mailboxRow(page, "vertrieb-nord@belura-demo.de");
    await row.getByText("Fehler beim Abruf").waitFor();
    expect(await row.getByText("Aktiv").count()).toBe(0);
    await page.close();
  });

  it("shows a member who may read the mail but not send it the drafts without buttons, and no reply box", async () => {
    const reader = `postleser-${Date.now()}@demo.rivo`;
    const role = `mail_reader_${Date.now()}`;
    mail.sql(`
      INSERT INTO public.roles (key, label, rank) VALUES ('${role}', 'Post lesen', 3);
      INSERT INTO public.role_permissions (role_key, permission_key) VALUES ('${role}', 'email.read'), ('${role}', 'tasks.read');
      INSERT INTO auth.users (id, email, encrypted_password, email_confirmed_at, raw_user_meta_data)
        SELECT '${randomUUID()}', '${reader}', encrypted_password, now(), '{"full_name": "Paula Postleser"}' FROM auth.users WHERE email = 'ben@demo.rivo';
      INSERT INTO public.organization_members (organization_id, user_id, role_key)
        SELECT organization_id, (SELECT id FROM auth.users WHERE email = '${reader}'), 'sales' FROM public.workspaces WHERE id = '${NORD}';
      INSERT INTO public.workspace_members (workspace_id, user_id, role_key)
        SELECT '${NORD}', id, '${role}' FROM auth.users WHERE email = '${reader}';`);
    const page = await signedIn(reader);
    await page.goto(`${mail.origin}/mehr/kommunikation`);
    await page.getByRole("list", { name: "Unterhaltungen" }).getByRole("link", { name: BANDENWERBUNG }).click();
    await page.getByRole("region", { name: "KI-Entwürfe zur Freigabe" }).getByText(/Wir stellen Ihnen ein passendes Angebot zusammen/).waitFor();
    await page.getByRole("region", { name: "Verlauf" }).waitFor();
    expect(await page.getByRole("button", { name: "Prüfen & senden" }).count()).toBe(0);
    expect(await page.getByRole("button", { name: "Verwerfen" }).count()).toBe(0);
    expect(await page.getByRole("region", { name: "Antworten" }).count()).toBe(0);
    await page.close();
  });
});

async function connectThroughSheet(page: Page, mailbox: { address: string; password: string }, firstTime: boolean) {
  await page.getByRole("button", { name: firstTime ? "Postfach verbinden" : "Weiteres Postfach verbinden" }).click();
  const sheet = page.getByRole("dialog", { name: "Postfach verbinden" });
  const server = sheet.getByLabel("IMAP-Server");
  await sheet.getByLabel("E-Mail-Adresse", { exact: true }).fill(mailbox.address);
  // test.rivo is no provider of the table: the guess is IONOS.
  expect(await server.inputValue()).toBe("imap.ionos.de");
  await server.fill("127.0.0.1");
  // A server typed by hand stays when the address changes again.
  await sheet.getByLabel("E-Mail-Adresse", { exact: true }).fill(`${mailbox.address} `);
  expect(await server.inputValue()).toBe("127.0.0.1");
  await sheet.getByLabel("Port", { exact: true }).fill(String(mail.imapPort));
  await sheet.getByLabel("Passwort des Postfachs").fill(mailbox.password);
  await sheet.getByText(`Verbindet mit 127.0.0.1, Port ${mail.imapPort}.`).waitFor();
  await sheet.getByRole("button", { name: "Verbinden" }).click();
  await page.getByRole("alert").filter({ hasText: "Postfach verbunden. Die ersten E-Mails werden gleich abgerufen." }).waitFor();
  await sheet.waitFor({ state: "detached" });
}

const mailboxRow = (page: Page, address: string) => page.locator(`[data-mailbox="${address}"]`);

describe("a mailbox of the team", { timeout: 300_000 }, () => {
  it("gets a customer's request, whose draft goes out once on a double click and is answered by hand; a wrong password shows after the next fetch", async () => {
    const team = mail.newMailbox("team");
    const customer = { name: "Kai Kunde", address: `kunde-${Date.now()}@test.rivo` };
    mail.sql(`
      WITH company AS (INSERT INTO public.companies (workspace_id, name) VALUES ('${SUED}', 'Kunde & Co. KG') RETURNING id),
           contact AS (INSERT INTO public.contacts (workspace_id, company_id, full_name, business_email)
                       SELECT '${SUED}', id, '${customer.name}', '${customer.address}' FROM company RETURNING id, company_id)
      INSERT INTO public.leads (workspace_id, company_id, primary_contact_id, score) SELECT '${SUED}', company_id, id, 70 FROM contact;`);

    // Hanna, owner of Süd, connects the team's mailbox on the integrations screen.
    const page = await signedIn("hanna@demo.rivo");
    await page.goto(`${mail.origin}/mehr/integrationen`);
    await page.getByText("Gemeinsames E-Mail-Postfach").waitFor();
    await connectThroughSheet(page, team, true);
    await mailboxRow(page, team.address).waitFor();
    await mail.tick();

    mail.deliver(
      team.address,
      rawMail({
        from: `${customer.name} <${customer.address}>`,
        to: team.address,
        subject: "Anfrage Sommerfest",
        body: "Guten Tag,\n\nkönnen Sie uns bitte ein Angebot für die Bühne an unserem Sommerfest schicken?\n\nViele Grüße\nKai Kunde",
      }),
    );
    await mail.tick();

    await page.goto(`${mail.origin}/mehr/kommunikation`);
    await page.getByText("1 ungelesen").waitFor();
    await page.getByRole("list", { name: "Unterhaltungen" }).getByRole("link", { name: "Anfrage Sommerfest" }).click();
    await page.getByRole("heading", { name: "Anfrage Sommerfest", level: 1 }).waitFor();
    const ai = page.getByRole("region", { name: "KI-Zusammenfassung" });
    await ai.getByText(/Angebot für die Bühne/).waitFor();
    const history = page.getByRole("region", { name: "Verlauf" });
    const historyCount = history.getByTestId("section-count");
    expect(await historyCount.textContent()).toBe("1");

    // The draft, confirmed with a double click on "Senden", goes out once.
    const drafts = page.getByRole("region", { name: "KI-Entwürfe zur Freigabe" });
    await drafts.getByRole("button", { name: "Prüfen & senden" }).click();
    const dialog = page.getByRole("dialog", { name: "KI-Entwurf senden?" });
    await dialog.getByText(`Die E-Mail wird tatsächlich an ${customer.address} verschickt.`, { exact: false }).waitFor();
    await dialog.getByRole("button", { name: "Senden" }).dblclick();
    await dialog.waitFor({ state: "detached" });
    await drafts.waitFor({ state: "detached" });
    await expect.poll(() => historyCount.textContent()).toBe("2");
    const threadId = page.url().split("/").pop()!;
    const outbound = () => Number(mail.sql(`SELECT count(*) FROM public.email_messages WHERE thread_id = '${threadId}' AND direction = 'outbound'`).trim());
    expect(outbound()).toBe(1);

    // A reply by hand, through the conversation's own mailbox.
    const field = page.getByLabel(`Antworten als ${team.address}`);
    await field.fill("Guten Tag Herr Kunde,\n\ndas Angebot für die Bühne kommt morgen.\n\nViele Grüße\nHanna");
    await page.getByRole("region", { name: "Antworten" }).getByRole("button", { name: "Senden" }).click();
    await expect.poll(() => field.inputValue()).toBe("");
    await history.getByText(/das Angebot für die Bühne kommt morgen/).waitFor();
    expect(await historyCount.textContent()).toBe("3");
    expect(outbound()).toBe(2);

    // Both reach the customer's mailbox through the relay.
    const deadline = Date.now() + 60_000;
    while (mail.mailCount(customer.address) < 2 && Date.now() < deadline) {
      await mail.tick(60);
      await new Promise((resolve) => setTimeout(resolve, 500));
    }
    expect(mail.mailCount(customer.address)).toBe(2);

    // A second mailbox with a wrong password: the next fetch fails, and the card says so.
    const other = mail.newMailbox("falsch");
    await page.goto(`${mail.origin}/mehr/integrationen`);
    await mailboxRow(page, team.address).waitFor();
    await connectThroughSheet(page, { address: other.address, password: "nicht-das-passwort" }, false);
    await mail.tick();
    await page.reload();
    await mailboxRow(page, other.address).getByText("Fehler beim Abruf").waitFor();
    await mailboxRow(page, team.address).getByText("Aktiv").waitFor();
    await page.close();
  });
});

// Desktop screenshot driver (not a test): the application in the window, walked through every built
// screen as a user would reach it — signed out, as anna in "Vertrieb Nord", as clara without a
// workspace — light and dark, at each width screenshots.sh sets. Screens are opened through the
// router, the kit's buttons and the page's shortcuts, and each picture waits for its screen's text
// (steps.ts hands each picture to the script). The calendar and the home screen are photographed
// elsewhere.
import { createRoot } from "react-dom/client";
import { backendClient } from "../../../frontend/data/client";
import { App } from "../../../frontend/ui/App";
import "../../../frontend/ui/fonts";
import { useDetailPanelStore } from "../../../frontend/ui/app/navigation/stores";
import { pushRoute } from "../../../frontend/ui/app/routing/navigation";
import { routeUrl } from "../../../frontend/ui/app/routing/paths";
import { useThemeStore } from "../../../frontend/ui/theme";
import { clickables, ends, exact, fill, named, starts, until } from "../interact";
import { testParam } from "../params";
import { finished, photograph, resizeTo } from "./steps";

const HANSA_COMPANY = "40000000-0000-4000-8000-000000000001";
const HANSA_LEAD = "42000000-0000-4000-8000-000000000001";
const DETAIL_TASK = "Angebot an Hansa Sportpark senden";
const CAPTURE_TEXT = "Morgen 10 Uhr Termin bei Albers wegen PV-Anlage, danach Angebot an Hansen schicken. Idee: Wartungsverträge anbieten";
const INBOX_TEXT = "Idee: Wartungsverträge für Bestandskunden anbieten. Irgendwas mit dem Dach klären";
// A title longer than any line, with a word longer than the card, as a pasted link would be.
const LONG_TASK =
  "Rückruf bei der Geschäftsführung des Hansa Sportparks wegen der Verlängerung des Sponsoringvertrags für die Saison 2027 und der neuen Bandenwerbung an der Nordtribüne vereinbaren, Unterlagen: https://hansa-sportpark.example/sponsoring/vertraege/2027/bandenwerbung-nordtribuene";
const SCHEMES = ["light", "dark"] as const;

type Scope = () => ParentNode;
const page: Scope = () => document;
let width = 0;
const failures: string[] = [];

function textOf(scope: Scope): string {
  const node = scope();
  return node instanceof HTMLElement ? node.innerText : document.body.innerText;
}

/** Waits until the text (a line of it, for a pattern) shows in scope. */
function shows(what: string | RegExp, scope: Scope = page, timeout = 30_000) {
  const probe = typeof what === "string" ? () => textOf(scope).includes(what) : () => textOf(scope).split("\n").some((line) => what.test(line.trim()));
  return until(`"${String(what)}"`, probe, timeout);
}

function gone(what: string, timeout = 30_000) {
  return until(`"${what}" to go`, () => !document.body.innerText.includes(what), timeout);
}

/** The first enabled button in scope whose name matches. */
async function press(what: string, match: (name: string) => boolean, scope: Scope = page): Promise<void> {
  const found = await until(what, () => clickables(scope()).find((e) => match(named(e))));
  found.click();
}

/** An element whose own text is exactly `text` (a row's title, a list entry). */
async function pressText(text: string, scope: Scope = page): Promise<void> {
  const found = await until(`text ${text}`, () =>
    [...scope().querySelectorAll<HTMLElement>("span, p, div, h1, h2, h3, a")].find((e) => e.childElementCount === 0 && e.textContent?.trim() === text),
  );
  found.click();
}

function key(name: string, init: KeyboardEventInit = {}) {
  const target = document.activeElement ?? document.body;
  target.dispatchEvent(new KeyboardEvent("keydown", { key: name, bubbles: true, cancelable: true, ...init }));
  target.dispatchEvent(new KeyboardEvent("keyup", { key: name, bubbles: true, cancelable: true, ...init }));
}

/** The open sheet or dialog named `name` (by its label or by the title it is labelled by). */
function findDialog(name: string): HTMLElement | null {
  return (
    [...document.querySelectorAll<HTMLElement>("[role=dialog]")].find((d) => {
      if (d.getAttribute("aria-label") === name) return true;
      const title = d.getAttribute("aria-labelledby");
      return title !== null && document.getElementById(title)?.textContent?.trim() === name;
    }) ?? null
  );
}

const inDialog = (name: string): Scope => () => findDialog(name) ?? document;

function dialogShown(name: string) {
  return until(`dialog ${name}`, () => findDialog(name), 30_000);
}

async function closeDialog(name: string) {
  for (let i = 0; i < 5 && findDialog(name); i += 1) {
    key("Escape");
    await new Promise((r) => setTimeout(r, 400));
  }
  await until(`dialog ${name} to close`, () => !findDialog(name));
}

/** Closes whatever overlay is still open after a screen that failed. */
async function closeAll() {
  for (let i = 0; i < 6 && document.querySelector("[role=dialog]"); i += 1) {
    key("Escape");
    await new Promise((r) => setTimeout(r, 400));
  }
}

/** Types into the field labelled `label`: by its label element, else by its accessible name. */
async function type(label: string, value: string, scope: Scope = page): Promise<void> {
  const byName = () => scope().querySelector<HTMLInputElement | HTMLTextAreaElement>(`input[aria-label="${label}"], textarea[aria-label="${label}"]`);
  const hasLabel = () => [...scope().querySelectorAll("label")].some((l) => l.textContent?.trim() === label);
  await until(`field ${label}`, () => hasLabel() || byName());
  if (hasLabel()) return fill(label, value);
  const input = byName()!;
  const proto = input instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
  Object.getOwnPropertyDescriptor(proto, "value")!.set!.call(input, value);
  input.dispatchEvent(new Event("input", { bubbles: true }));
}

/** Opens the route and waits until the address shows it (screens then wait for their own text). */
async function go(path: string) {
  useDetailPanelStore.getState().close();
  pushRoute(path);
  const url = routeUrl(path);
  await until(`route ${url}`, () => location.pathname === url);
}

function setScheme(scheme: (typeof SCHEMES)[number]) {
  useThemeStore.getState().setMode(scheme);
}

/** One picture per scheme of what `prepare` shows; a screen that does not show is photographed as it is. */
async function both(name: string, prepare?: () => Promise<void>) {
  const label = `${name}-${width}`;
  try {
    await prepare?.();
  } catch (error) {
    failures.push(`${label}: ${String(error)}`);
    await photograph(`${label}-FAILED`, String(error));
    await closeAll();
    return false;
  }
  for (const scheme of SCHEMES) {
    setScheme(scheme);
    await photograph(`${label}-${scheme}`);
  }
  setScheme("light");
  return true;
}

/**
 * The landing screen of a signed-out window: the sign-in form on its route, after the stored session
 * was read (until then the gate shows its spinner and the form may mount again).
 */
async function signInLanding() {
  const labelled = (text: string) => [...document.querySelectorAll("label")].some((l) => l.textContent?.trim() === text);
  await until(
    "the sign-in screen",
    () =>
      location.pathname.endsWith("/login") &&
      !document.querySelector('[aria-label="Lädt"]') &&
      labelled("E-Mail") &&
      labelled("Passwort") &&
      document.querySelector('button[aria-label="Anmelden"]') !== null,
    60_000,
  );
  // The form holds for a moment: not one that is about to be replaced.
  await new Promise((r) => setTimeout(r, 500));
  await until("the sign-in screen to hold", () => location.pathname.endsWith("/login") && labelled("E-Mail"));
}

async function signInAs(email: string) {
  await shows("Anmelden");
  // The sign-in screen may mount again while the stored session is read; fill until it holds.
  for (let i = 0; i < 40 && !clickables().some((e) => named(e) === "Anmelden"); i += 1) {
    await type("E-Mail", email);
    await type("Passwort", testParam("password"));
    await new Promise((r) => setTimeout(r, 250));
  }
  await press("Anmelden", exact("Anmelden"));
  await until("signed in", () => !location.pathname.endsWith("/login"), 40_000);
}

async function signOut() {
  await go("/(app)/(tabs)/mehr/einstellungen");
  await press("Abmelden", exact("Abmelden"));
  await until("signed out", () => location.pathname.endsWith("/login"), 30_000);
}

async function signOutWithoutWorkspace() {
  await press("Abmelden", exact("Abmelden"));
  await until("signed out", () => location.pathname.endsWith("/login"), 30_000);
}

async function chooseNord() {
  await press("workspace switcher", ends(", Workspace wechseln"));
  await press("Vertrieb Nord", exact("Vertrieb Nord"), inDialog("Workspace wählen"));
  await until("Nord selected", () => clickables().some((e) => named(e) === "Vertrieb Nord, Workspace wechseln"));
}

async function contactId(name: string): Promise<string> {
  const { data, error } = await backendClient.from("contacts").select("id").eq("full_name", name).limit(1).single();
  if (error) throw new Error(error.message);
  return (data as { id: string }).id;
}

async function inboxHasItems(): Promise<boolean> {
  await go("/(app)/(tabs)/mehr/eingang");
  await shows(/^Eingang$/);
  await new Promise((r) => setTimeout(r, 1000));
  return document.querySelector("[data-testid=inbox-item]") !== null;
}

/** Holds the page's calls of the database function `fn` until the returned release is called. */
function holdCalls(fn: string): () => void {
  const original = globalThis.fetch;
  const held: (() => void)[] = [];
  globalThis.fetch = (input, init) => {
    const address = typeof input === "string" ? input : input instanceof URL ? input.href : input.url;
    if (!address.includes(`/rest/v1/rpc/${fn}`)) return original(input, init);
    return new Promise((resolve, reject) => held.push(() => void original(input, init).then(resolve, reject)));
  };
  return () => {
    globalThis.fetch = original;
    held.splice(0).forEach((go) => go());
  };
}

let longTaskId: string | null = null;

/** The long-titled task, made once in Vertrieb Nord. */
async function longTask(): Promise<string> {
  if (longTaskId) return longTaskId;
  const nord = await backendClient.from("workspaces").select("id").eq("name", "Vertrieb Nord").single();
  if (nord.error) throw new Error(nord.error.message);
  const made = await backendClient.rpc("create_task", { p_workspace_id: (nord.data as { id: string }).id, p_title: LONG_TASK });
  if (made.error) throw new Error(made.error.message);
  longTaskId = made.data as string;
  return longTaskId;
}

async function taskScreens() {
  await both("task-list", async () => {
    await go("/(app)/(tabs)/aufgaben");
    await press("Alle", exact("Alle"));
    await shows(DETAIL_TASK);
  });
  await both("task-detail", async () => {
    await pressText(DETAIL_TASK);
    await until("task detail", () => /\/aufgaben\/[0-9a-f-]{36}$/.test(location.pathname));
    await until("task heading", () => [...document.querySelectorAll("h1, h2")].some((h) => h.textContent?.trim() === DETAIL_TASK));
  });
  await both("task-detail-long", async () => {
    await go(`/(app)/(tabs)/aufgaben/${await longTask()}`);
    await until("long task heading", () => [...document.querySelectorAll("h1, h2")].some((h) => h.textContent?.trim() === LONG_TASK));
  });
  await both("task-create", async () => {
    await go("/(app)/(tabs)/aufgaben");
    await press("Neue Aufgabe", exact("Neue Aufgabe"));
    await dialogShown("Aufgabe anlegen");
  });
  // While its create runs: the button busy, "Abbrechen" inactive, the sheet kept.
  const release = holdCalls("create_task");
  await both("task-create-saving", async () => {
    await type("Titel", "Rückruf Hansa Sportpark");
    await press("Aufgabe anlegen", exact("Aufgabe anlegen"), inDialog("Aufgabe anlegen"));
    await until("saving", () => findDialog("Aufgabe anlegen")?.querySelector('button[aria-busy="true"], [role=progressbar]'));
  });
  release();
  await until("task created", () => /\/aufgaben\/[0-9a-f-]{36}$/.test(location.pathname)).catch(() => undefined);
  await closeAll();
}

async function settingsScreens() {
  await both("settings", async () => {
    await go("/(app)/(tabs)/mehr/einstellungen");
    await shows("BELURA Demo GmbH");
  });
  await both("settings-password", async () => {
    await press("Passwort ändern", exact("Passwort ändern"));
    await dialogShown("Passwort ändern");
    await type("Neues Passwort", "kurz");
    await type("Neues Passwort wiederholen", "anders");
  });
  await closeDialog("Passwort ändern").catch(closeAll);
  await both("settings-delete", async () => {
    await press("Konto löschen", exact("Konto löschen"));
    await type("Zur Bestätigung LÖSCHEN eingeben", "löschen");
  });
  await closeAll();
}

async function moreScreens() {
  await both("mehr", async () => {
    await go("/(app)/(tabs)/mehr");
    await shows("Integrationen");
    await shows("Benachrichtigungen");
  });
  await both("integrations", async () => {
    await go("/(app)/(tabs)/mehr/integrationen");
    await shows(/verbundene Konten/);
  });
  await both("integrations-disconnect", async () => {
    await press("Google · Kalender trennen", exact("Google · Kalender trennen"));
    await dialogShown("Verbindung trennen?");
  });
  await closeAll();
  await both("notifications", async () => {
    await go("/(app)/(tabs)/mehr/benachrichtigungen");
    await until("push switch", () => document.querySelector("[role=switch]"));
    await shows("Push-Benachrichtigungen");
    await shows(/ungelesen$/);
  });
}

async function teamScreens() {
  await both("team", async () => {
    await go("/(app)/(tabs)/mehr/team");
    await shows(/^\d+ Mitglieder$/);
    await shows("Offene Einladungen");
  });
  await both("team-invite", async () => {
    await press("Einladen", exact("Einladen"));
    await dialogShown("Mitarbeiter einladen");
    await type("E-Mail", `kollegin-${width}@beispiel.de`);
    await type("Name (optional)", "Jana Neumann");
    await press("Rolle", starts("Rolle: "), inDialog("Mitarbeiter einladen"));
    await press("Vertrieb", exact("Vertrieb"), inDialog("Rolle wählen"));
    await closeDialog("Rolle wählen").catch(() => undefined);
    await until("role chosen", () => clickables(inDialog("Mitarbeiter einladen")()).some((e) => named(e) === "Einladung senden"));
  });
  await both("team-invite-result", async () => {
    await press("Einladung senden", exact("Einladung senden"), inDialog("Mitarbeiter einladen"));
    await shows("Einladung erstellt", inDialog("Mitarbeiter einladen"));
  });
  await press("Fertig", exact("Fertig"), inDialog("Mitarbeiter einladen")).catch(closeAll);
  await both("team-member", async () => {
    await until("team rows", () => document.querySelector("[role=row][data-table-row]"));
    const row = await until("Ben's row", () => [...document.querySelectorAll<HTMLElement>("[role=row]")].find((r) => r.innerText.includes("Ben Bauer")));
    row.click();
    await dialogShown("Ben Bauer");
  });
  await closeAll();
  await both("workspaces", async () => {
    await go("/(app)/(tabs)/mehr/workspaces");
    await shows(/Arbeitsbereiche$/);
    await gone("Mitglieder werden geladen");
  });
  await both("workspace-members", async () => {
    await press("Vertrieb Nord", starts("Vertrieb Nord, Aktuell, "));
    await shows("Ben Bauer", inDialog("Vertrieb Nord"));
  });
  await closeAll();
}

async function captureScreens() {
  const capture = inDialog("Was steht an?");
  const preview = inDialog("Erkannte Einträge");
  await both("capture-dialog", async () => {
    await go("/(app)/(tabs)/aufgaben");
    await shows("Aufgaben");
    key("j", { ctrlKey: true });
    await dialogShown("Was steht an?");
    await until("Erkennen", () => clickables(capture()).some((e) => named(e) === "Erkennen") || [...capture().querySelectorAll("button")].some((b) => b.textContent?.trim() === "Erkennen"));
  });
  // The engine's mock microphone (screenshots.sh sets it) records; the meter moves, so the picture
  // is of some moment after two seconds. The first recording waits for GStreamer's plugin registry.
  const recording = await both("capture-recorder", async () => {
    await press("Sprachnotiz aufnehmen", exact("Sprachnotiz aufnehmen"), capture);
    await until("two seconds recorded", () => document.querySelector('[aria-label^="Aufnahme läuft, 0:02"]'), 120_000);
  });
  if (recording) {
    await press("Fertig", exact("Fertig"), capture);
    await until("voice-note chip", () => capture().querySelector("[data-testid=capture-attachment]"));
  }
  await both("capture-dialog-filled", () => type("Was steht an?", CAPTURE_TEXT));
  await both("capture-preview", async () => {
    if (recording) await press("Sprachnotiz entfernen", exact("Sprachnotiz entfernen"), capture);
    await press("Erkennen", exact("Erkennen"), capture);
    await dialogShown("Erkannte Einträge");
    await until("preview heading", () => [...preview().querySelectorAll("h1, h2, h3")].some((h) => /erkannt$/.test(h.textContent?.trim() ?? "")));
  });
  await both("capture-entry-editor", async () => {
    const entry = await until("an entry", () => preview().querySelector<HTMLElement>("[data-testid=capture-entry] button"));
    entry.click();
    await dialogShown("Eintrag bearbeiten");
  });
  await press("Abbrechen", exact("Abbrechen"), inDialog("Eintrag bearbeiten")).catch(() => undefined);
  await press("Verwerfen", exact("Verwerfen"), preview).catch(closeAll);
  await closeAll();
  // A pasted text too large for any request.
  await both("capture-too-large", async () => {
    key("j", { ctrlKey: true });
    await dialogShown("Was steht an?");
    await type("Was steht an?", "Morgen Hansa anrufen und das Angebot schicken. ".repeat(110_000));
    await press("Erkennen", exact("Erkennen"), capture);
    await shows("Die Anfrage ist zu groß", capture, 60_000);
  });
  await closeAll();

  const haveItems = await inboxHasItems().catch(() => false);
  if (!haveItems) {
    try {
      key("j", { ctrlKey: true });
      await dialogShown("Was steht an?");
      await type("Was steht an?", INBOX_TEXT);
      await press("Erkennen", exact("Erkennen"), capture);
      await dialogShown("Erkannte Einträge");
      await press("Alle speichern", exact("Alle speichern"), preview);
      await until("preview closed", () => !findDialog("Erkannte Einträge"), 30_000);
    } catch (error) {
      failures.push(`inbox items: ${String(error)}`);
      await closeAll();
    }
  }
  await both("capture-inbox", async () => {
    await go("/(app)/(tabs)/mehr/eingang");
    await until("inbox items", () => document.querySelector("[data-testid=inbox-item]"));
  });
}

async function leadScreens() {
  await both("crm-list", async () => {
    await go("/(app)/(tabs)/crm");
    await press("Liste", exact("Liste"));
    await shows(/Leads? in der Pipeline$/);
    await until("lead rows", () => document.querySelector("[data-table-row], [data-testid=lead-cards]"));
  });
  await both("crm-filter", async () => {
    await press("Status", exact("Status"));
    await until("filter sheet", () => document.querySelector("[role=dialog]"));
  });
  await closeAll();
  await both("crm-board", async () => {
    await press("Pipeline", exact("Pipeline"));
    await until("board cards", () => document.querySelectorAll("[aria-label$=', Score keiner'], button[aria-label*=', Score ']").length > 3);
  });
  await both("crm-dashboard", async () => {
    await press("Auswertung", exact("Auswertung"));
    await shows("Leads nach Quelle");
    await until("no skeleton", () => !document.querySelector("[data-testid=skeleton]"));
  });
  await both("crm-lead-create", async () => {
    await press("Neuer Lead", exact("Neuer Lead"));
    await dialogShown("Lead anlegen");
  });
  await closeAll();
  await press("Liste", exact("Liste")).catch(() => undefined);

  await both("lead-detail", async () => {
    await go(`/(app)/(tabs)/crm/lead/${HANSA_LEAD}`);
    await until("stage button", () => clickables().some((e) => named(e).startsWith("Stufe")));
    await until("documents", () => document.querySelector('[aria-label$=" öffnen"]'));
  });
  await both("lead-value-too-large", async () => {
    await press("Wert", starts("Wert"));
    await dialogShown("Wert des Leads");
    await type("Erwarteter Umsatz (€)", "1.000.000.000.000");
    await shows("Der Betrag darf höchstens", inDialog("Wert des Leads"));
  });
  await closeAll();
  await both("lead-timeline", async () => {
    await press("Timeline", exact("Timeline"));
    await until("timeline", () => document.querySelector('[role=list][aria-label="Timeline"]'));
  });
  await both("lead-panel", async () => {
    await go("/(app)/(tabs)/aufgaben");
    await until("task rows", () => document.querySelector("[data-table-row]"));
    useDetailPanelStore.getState().open("lead", HANSA_LEAD);
    await until("lead in the panel", () => document.querySelector('aside[aria-label="Detailansicht"] [aria-label$=" öffnen"]'), 40_000);
  });
  useDetailPanelStore.getState().close();
}

async function companyScreens() {
  const listShown = () => until("list rows", () => !document.querySelector("[data-testid=list-loading]") && document.querySelector("[data-table-row], [data-testid=record-rows]"));
  await both("companies", async () => {
    await go("/(app)/(tabs)/crm/companies");
    await listShown();
  });
  await both("company", async () => {
    await go(`/(app)/(tabs)/crm/companies/${HANSA_COMPANY}`);
    await shows(/^Leads \(\d+\)$/);
    await shows(/^Kontakte \(\d+\)$/);
  });
  await both("company-edit", async () => {
    await press("Bearbeiten", exact("Bearbeiten"));
    await dialogShown("Unternehmen bearbeiten");
  });
  await closeAll();
  await both("contacts", async () => {
    await go("/(app)/(tabs)/crm/contacts");
    await listShown();
  });
  await both("contact", async () => {
    await go(`/(app)/(tabs)/crm/contacts/${await contactId("Torben Hansen")}`);
    await until("call button", () => clickables().some((e) => named(e).startsWith("Anrufen")));
  });
  await both("contact-edit", async () => {
    await press("Bearbeiten", exact("Bearbeiten"));
    await dialogShown("Kontakt bearbeiten");
  });
  await closeAll();
  await both("company-create", async () => {
    await press("Neu anlegen", starts("Neu anlegen"));
    await press("Firma", starts("Firma"), inDialog("Neu anlegen"));
    await dialogShown("Unternehmen anlegen");
    await type("Name", "Nordlicht Arena");
    await type("Ort (optional)", "Flensburg");
  });
  await both("company-duplicates", async () => {
    await press("Weiter", exact("Weiter"), inDialog("Unternehmen anlegen"));
    await dialogShown("Möglicherweise schon vorhanden");
  });
  await closeAll();
  await both("contact-create", async () => {
    await press("Neu anlegen", starts("Neu anlegen"));
    await press("Kontakt", starts("Kontakt"), inDialog("Neu anlegen"));
    await dialogShown("Kontakt anlegen");
    await type("Name", "Jana Jensen");
  });
  await closeAll();
}

const CSV = ["Firma;Ort;Vorname;Nachname;E-Mail;Telefon", "Nordlicht Arena;Flensburg;Jana;Jensen;jana@nordlicht.test;+49 461 5550101",
  "Hafenhalle Kiel;Kiel;Ole;Petersen;ole@hafenhalle.test;+49 431 5550102", "TSV Eckernförde;;Mia;Lorenzen;mia@tsv-eck.test;"].join("\r\n");

async function csvScreens() {
  await both("csv-pick", async () => {
    await go("/(app)/(tabs)/mehr/import");
    await shows("CSV-Datei auswählen");
    await shows("Unternehmen");
  });
  await both("csv-map", async () => {
    const input = await until("file input", () => document.querySelector<HTMLInputElement>("[data-testid=csv-file-input]"));
    const files = new DataTransfer();
    files.items.add(new File([CSV], "kunden.csv", { type: "text/csv" }));
    input.files = files.files;
    input.dispatchEvent(new Event("change", { bubbles: true }));
    await shows("Spalten zuordnen");
  });
  await both("csv-done", async () => {
    await press("Import starten", starts("Import starten"));
    await shows("Import abgeschlossen", page, 120_000);
  });
}

async function kestoScreens() {
  await both("kesto", async () => {
    await go("/(app)/(tabs)/mehr/kesto");
    await until("candidates", () => document.querySelector("[data-testid=candidate-card]"), 40_000);
    await shows("Letzte Suchläufe");
  });
  await both("kesto-reject", async () => {
    const card = await until("candidate", () => document.querySelector("[data-testid=candidate-card]"));
    await press("Ablehnen", exact("Ablehnen"), () => card);
    await until("reject dialog", () => document.querySelector("[role=dialog]"));
  });
  await closeAll();
  await both("kesto-mission", async () => {
    await press("Bearbeiten", exact("Bearbeiten"));
    await dialogShown("Mission bearbeiten");
    await shows("Name", inDialog("Mission bearbeiten"));
  });
  await closeAll();
  await both("kesto-settings", async () => {
    await press("KESTO-Einstellungen", exact("KESTO-Einstellungen"));
    await dialogShown("KESTO-Einstellungen");
    await shows("Monatliches Budget", inDialog("KESTO-Einstellungen"));
  });
  await closeAll();
}

const CONVERSATION = "Anfrage Bandenwerbung Saison 2027";
const NORD_MAILBOX = "vertrieb-nord@belura-demo.de";

async function emailScreens() {
  await both("email-suggestions", async () => {
    await go("/(app)/(tabs)/mehr/eingang");
    await until("mail suggestions", () => document.querySelector('section[aria-label="Aus E-Mails"]'));
    await shows("Automatisch angelegt (7 Tage)");
  });
  await both("email-mailbox", async () => {
    await go("/(app)/(tabs)/mehr/integrationen");
    await until("the mailbox row", () => document.querySelector(`[data-mailbox="${NORD_MAILBOX}"]`));
  });
  await both("email-connect", async () => {
    await press("Weiteres Postfach verbinden", exact("Weiteres Postfach verbinden"));
    await dialogShown("Postfach verbinden");
    await type("E-Mail-Adresse", "service@nordlicht-arena.de");
    await shows("Verbindet mit", inDialog("Postfach verbinden"));
  });
  await closeAll();
  await both("email-disconnect", async () => {
    await press("Trennen", exact(`${NORD_MAILBOX} trennen`));
    await dialogShown("Postfach trennen?");
  });
  await closeAll();
  await both("email-conversations", async () => {
    await go("/(app)/(tabs)/mehr/kommunikation");
    await until("conversation rows", () => document.querySelector('[role=list][aria-label="Unterhaltungen"] [role=listitem]'));
  });
  await both("email-conversation", async () => {
    const row = await until("the conversation's row", () => document.querySelector<HTMLElement>(`a[aria-label^="${CONVERSATION}"]`));
    row.click();
    await until("AI drafts", () => document.querySelector('section[aria-label="KI-Entwürfe zur Freigabe"]'));
    await until("history", () => document.querySelector('[aria-label="Verlauf"]'));
  });
  await both("email-draft-confirm", async () => {
    await press("Prüfen & senden", exact("Prüfen & senden"));
    await dialogShown("KI-Entwurf senden?");
  });
  await closeAll();
}

async function round() {
  await both("sign-in", signInLanding);
  await signInAs("anna@demo.rivo");
  await go("/(app)/(tabs)/aufgaben");
  await chooseNord();
  // The parameter "groups" (e.g. "tasks,leads") photographs only those groups. Named here: the
  // page build renames functions.
  const groups = { tasks: taskScreens, settings: settingsScreens, more: moreScreens, email: emailScreens, team: teamScreens, capture: captureScreens, leads: leadScreens, companies: companyScreens, kesto: kestoScreens, csv: csvScreens };
  const only = testParam("groups").split(",").filter(Boolean);
  for (const [name, screens] of Object.entries(groups)) {
    if (only.length > 0 && !only.includes(name)) continue;
    try {
      await screens();
    } catch (error) {
      failures.push(`${name}-${width}: ${String(error)}`);
      await closeAll();
    }
  }
  await signOut();
  await signInAs("clara@demo.rivo");
  await both("no-workspace", () => shows("Noch kein Workspace").then(() => undefined));
  await signOutWithoutWorkspace();
}

async function drive() {
  for (const next of testParam("widths").split(",").map(Number)) {
    width = next;
    await resizeTo(width);
    try {
      await round();
    } catch (error) {
      failures.push(`round ${width}: ${String(error)}`);
      await photograph(`round-${width}-FAILED`, String(error));
      return;
    }
  }
}

export default function run() {
  const container = document.getElementById("root");
  if (!container) return;
  setScheme("light");
  createRoot(container).render(<App />);
  drive().then(
    () => finished({ ok: failures.length === 0, failures }),
    (error: unknown) => finished({ ok: false, failures: [...failures, String(error)] }),
  );
}

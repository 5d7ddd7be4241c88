// Desktop driver: a lead of this run in the window's detail panel — its stage moved, a note added
// and seen on the timeline, marked won, then deactivated, which closes the panel; the outcome is
// handed to the test outside the window (leadPanel.desktop.sh).
import { backendClient } from "../../../frontend/data/client";
import { useDetailPanelStore } from "../../../frontend/ui/app/navigation/stores";
import { driveApp } from "../driveApp";
import { click, dialog, ends, exact, fill, signIn, starts, until } from "../interact";
import { testParam } from "../params";

const NORD = "20000000-0000-4000-8000-000000000001";
const steps: string[] = [];

const panel = () => document.querySelector('aside[aria-label="Detailansicht"]');
const inPanel = () => panel() ?? document;

async function rpc<T>(fn: string, args: Record<string, unknown>): Promise<T> {
  const { data, error } = await backendClient.rpc(fn, args);
  if (error) throw new Error(`${fn}: ${error.message}`);
  return data as T;
}

async function leadRow(id: string) {
  const { data, error } = await backendClient.from("leads").select("status, deleted_at, pipeline_stages(name)").eq("id", id).single();
  if (error) throw new Error(error.message);
  return data as unknown as { status: string; deleted_at: string | null; pipeline_stages: { name: string } | null };
}

async function untilRow(what: string, id: string, test: (row: Awaited<ReturnType<typeof leadRow>>) => boolean) {
  const end = Date.now() + 20_000;
  while (!test(await leadRow(id))) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 200));
  }
  steps.push(what);
}

const panelText = () => (panel()?.textContent ?? "");

async function drive(): Promise<Record<string, unknown>> {
  await signIn(testParam("email"), testParam("password"));
  steps.push("signed in");
  await click("workspace switcher", ends(", Workspace wechseln"));
  await click("Vertrieb Nord", exact("Vertrieb Nord"), dialog("Workspace wählen"));
  await until("Nord selected", () => document.querySelector('[aria-label="Vertrieb Nord, Workspace wechseln"]'));

  const name = `Desktop-Lead ${Date.now()}`;
  const companyId = await rpc<string>("create_company", { p_workspace_id: NORD, p_name: name });
  const leadId = await rpc<string>("create_lead", { p_workspace_id: NORD, p_company_id: companyId });
  useDetailPanelStore.getState().open("lead", leadId);
  await until("lead in the panel", () => panelText().includes(name) && panelText().includes("Kein nächster Schritt"));
  steps.push("opened in the panel");

  await click("Stufe row", starts("Stufe"), inPanel);
  await click("Kontaktiert", exact("Kontaktiert"), dialog("Stufe wählen"));
  await untilRow("stage Contacted", leadId, (r) => r.pipeline_stages?.name === "Contacted");

  await click("Notiz hinzufügen", exact("Notiz hinzufügen"), inPanel);
  await fill("Notiz", "Notiz aus dem Fenster");
  await click("Speichern", exact("Speichern"), dialog("Notiz hinzufügen"));
  await until("note sheet closed", () => !document.querySelector('[role=dialog][aria-label="Notiz hinzufügen"]'));
  await click("Timeline", exact("Timeline"), inPanel);
  await until("note on the timeline", () => panelText().includes("Notiz aus dem Fenster") && panelText().includes("Neu → Kontaktiert"));
  steps.push("timeline shows note and stage");

  await click("Übersicht", exact("Übersicht"), inPanel);
  await click("Gewonnen", exact("Gewonnen"), inPanel);
  await until("won toast", () => document.body.textContent?.includes("Lead ist jetzt „Gewonnen“."));
  await untilRow("won in the won stage", leadId, (r) => r.status === "WON" && r.pipeline_stages?.name === "Won");

  await click("Lead deaktivieren", exact("Lead deaktivieren"), inPanel);
  await click("Deaktivieren", exact("Deaktivieren"), dialog("Lead deaktivieren?"));
  await untilRow("deleted", leadId, (r) => r.deleted_at !== null);
  await until("panel closed", () => panel() === null);
  steps.push("panel closed");
  return { ok: true, steps };
}

export default function run() {
  driveApp("lead-panel-desktop.txt", drive, { steps });
}

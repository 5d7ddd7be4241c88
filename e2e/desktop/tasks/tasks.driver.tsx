// Desktop driver: the application itself, driven like a user would — sign in, create a task from the
// create menu, change it on its detail screen, find it in the list — then the outcome is handed to
// the test outside the window (tasks.desktop.sh).
import { backendClient } from "../../../frontend/data/client";
import { driveApp } from "../driveApp";
import { click, clickables, dialog, ends, exact, fill, named, signIn, starts, until } from "../interact";
import { testParam } from "../params";

const BEN = "30000000-0000-4000-8000-000000000002";

const steps: string[] = [];

async function taskRow(id: string) {
  const { data, error } = await backendClient.from("tasks").select("*").eq("id", id).single();
  if (error) throw new Error(error.message);
  return data as { title: string; status: string; priority: string; due_at: string | null; primary_owner_id: string | null };
}

async function untilRow(what: string, id: string, test: (row: Awaited<ReturnType<typeof taskRow>>) => boolean) {
  const end = Date.now() + 20_000;
  while (!test(await taskRow(id))) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 200));
  }
  steps.push(what);
}

function dayFromNow(days: number): number {
  const d = new Date();
  d.setDate(d.getDate() + days);
  return d.getDate();
}

async function drive(): Promise<Record<string, unknown>> {
  await signIn(testParam("email"), testParam("password"));
  steps.push("signed in");
  await click("workspace switcher", ends(", Workspace wechseln"));
  await click("Vertrieb Nord", exact("Vertrieb Nord"), dialog("Workspace wählen"));
  await until("Nord selected", () => clickables().some((e) => named(e) === "Vertrieb Nord, Workspace wechseln"));

  await click("Neu anlegen", starts("Neu anlegen"));
  await click("Aufgabe entry", starts("Aufgabe"), dialog("Neu anlegen"));
  await fill("Titel", "Desktop-Aufgabe");
  await fill("Fällig am (optional)", "übermorgen");
  await click("Aufgabe anlegen", exact("Aufgabe anlegen"), dialog("Aufgabe anlegen"));
  const id = (await until("task detail", () => /\/aufgaben\/([0-9a-f-]{36})$/.exec(location.pathname)))[1]!;
  steps.push("created and opened");
  await untilRow("created as OPEN/MEDIUM in two days", id, (r) => r.status === "OPEN" && r.priority === "MEDIUM" && new Date(r.due_at!).getDate() === dayFromNow(2));

  await click("Status row", starts("Status"));
  await click("In Arbeit", exact("In Arbeit"), dialog("Status wählen"));
  await untilRow("status IN_PROGRESS", id, (r) => r.status === "IN_PROGRESS");
  await click("Priorität row", starts("Priorität"));
  await click("Dringend", exact("Dringend"), dialog("Priorität wählen"));
  await untilRow("priority URGENT", id, (r) => r.priority === "URGENT");
  await click("Fällig row", starts("Fällig"));
  await fill("Fällig am", "morgen 9 uhr");
  await click("Speichern", exact("Speichern"), dialog("Fälligkeit ändern"));
  await untilRow("due tomorrow", id, (r) => new Date(r.due_at!).getDate() === dayFromNow(1));
  await click("Zuständig row", starts("Zuständig"));
  await click("Ben Bauer", exact("Ben Bauer"), dialog("Zuständige Person wählen"));
  await untilRow("owner ben", id, (r) => r.primary_owner_id === BEN);

  await click("Aufgaben tab", exact("Aufgaben"));
  await until("list", () => location.pathname.endsWith("/aufgaben"));
  await click("Alle", exact("Alle"));
  await until("row in the list", () =>
    [...document.querySelectorAll("[role=row]")].some((e) => (e.textContent ?? "").includes("Desktop-Aufgabe") && /Dringend.*In Arbeit/.test(e.textContent ?? "")),
  );
  steps.push("list shows the change");
  return { ok: true, steps };
}

export default function run() {
  driveApp("tasks-desktop.txt", drive, { steps });
}

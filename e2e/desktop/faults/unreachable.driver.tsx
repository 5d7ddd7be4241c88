// Desktop driver: the window while its server cannot be reached (unreachableServer.ts). Drives the
// sign-in screen and a task created from the create menu, calls the write functions of the other
// domains, and reports the texts shown to unreachable.desktop.sh.
import { translateAuthError, updatePassword } from "../../../frontend/data";
import { createTask } from "../../../frontend/planning/tasks/taskApi";
import { createEvent } from "../../../frontend/planning/calendar/calendarApi";
import { createCompany } from "../../../frontend/crm/companiesApi";
import { acceptInvitation } from "../../../frontend/auth/invitationApi";
import { driveApp } from "../driveApp";
import { button, click, dialog, exact, fill, signIn, starts, until } from "../interact";
import { testParam } from "../params";
import { engineNoAnswerText, redirectBackendRequests, setServerUnreachable } from "./unreachableServer";

const CONNECTION = "Keine Verbindung zum Server. Bitte prüfe deine Internetverbindung.";
const NORD = "20000000-0000-4000-8000-000000000001";

const steps: string[] = [];

const FALLBACK = "Etwas ist schiefgelaufen. Bitte versuche es erneut.";

// Whether `scope` shows the connection text, once it shows that or the general fallback.
function errorShown(scope: () => ParentNode): () => "connection" | "fallback" | null {
  return () => {
    const text = (scope() as HTMLElement).innerText ?? "";
    return text.includes(CONNECTION) ? "connection" : text.includes(FALLBACK) ? "fallback" : null;
  };
}

async function failureOf(write: () => Promise<unknown>): Promise<string> {
  try {
    await write();
    return "saved";
  } catch (error) {
    return error instanceof Error ? error.message : String(error);
  }
}

async function drive(): Promise<Record<string, unknown>> {
  const engine = await engineNoAnswerText();

  setServerUnreachable(true);
  await until("sign-in form", () => document.querySelector("label"));
  await fill("E-Mail", testParam("email"));
  await fill("Passwort", "falsch");
  await click("Anmelden", exact("Anmelden"));
  const signInText = (await until("sign-in error", errorShown(() => document.body))) === "connection";
  steps.push(`sign-in tried: ${String(signInText)}`);

  setServerUnreachable(false);
  // The form still holds the first try, so the sign-in helper's "fill until enabled" would not refill it.
  await fill("Passwort", testParam("password"));
  await new Promise((r) => setTimeout(r, 250));
  await signIn(testParam("email"), testParam("password"));
  // The app with its bootstrap loaded: the server goes only then.
  await button("Neu anlegen", starts("Neu anlegen"));
  steps.push("signed in");

  setServerUnreachable(true);
  await click("Neu anlegen", starts("Neu anlegen"));
  await click("Aufgabe entry", starts("Aufgabe"), dialog("Neu anlegen"));
  await fill("Titel", "Ohne Server");
  await click("Aufgabe anlegen", exact("Aufgabe anlegen"), dialog("Aufgabe anlegen"));
  const taskText = (await until("task error", errorShown(dialog("Aufgabe anlegen")))) === "connection";
  steps.push("task tried");

  const domains = {
    calendar: await failureOf(() => createEvent({ p_workspace_id: NORD, p_title: "x" } as Parameters<typeof createEvent>[0])),
    crm: await failureOf(() => createCompany({ p_workspace_id: NORD, p_name: "x" } as Parameters<typeof createCompany>[0])),
    tasks: await failureOf(() => createTask({ p_workspace_id: NORD, p_title: "x" })),
    invitation: await failureOf(() => acceptInvitation("DEMO")),
    account: await failureOf(() => updatePassword("ein-neues-Passwort-1").catch((error: unknown) => Promise.reject(new Error(translateAuthError(error))))),
  };
  setServerUnreachable(false);
  const ok = signInText && taskText && Object.values(domains).every((text) => text === CONNECTION);
  return { ok, engine, signIn: signInText, task: taskText, domains, steps };
}

export default function run() {
  driveApp("faults-unreachable.txt", drive, { steps, before: redirectBackendRequests });
}

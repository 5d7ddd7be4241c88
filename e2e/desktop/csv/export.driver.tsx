// Desktop driver: the application, driven like a user would — sign in, open "Import & Export",
// export the companies twice — then the paths the screen reported go to export.desktop.sh.
import { pushRoute } from "../../../frontend/ui/app/routing";
import { driveApp } from "../driveApp";
import { click, exact, signIn, until } from "../interact";
import { testParam } from "../params";

const steps: string[] = [];
const SAVED = "Unternehmen exportiert: ";
const exportCard = () => document.querySelector('section[aria-label="Export"]') ?? document;

// Every path a toast has shown so far (toasts leave after a few seconds).
const seen: string[] = [];

function collectSavedPaths(): string[] {
  for (const element of document.querySelectorAll("[data-rivo-toasts] *")) {
    const text = element.textContent ?? "";
    const inner = [...element.children].some((child) => (child.textContent ?? "").startsWith(SAVED));
    if (text.startsWith(SAVED) && !inner && !seen.includes(text.slice(SAVED.length))) seen.push(text.slice(SAVED.length));
  }
  return seen;
}

async function exportOnce(count: number): Promise<string> {
  await until("export button ready", () => {
    const element = [...exportCard().querySelectorAll("button")].find((b) => b.textContent === "Unternehmen");
    return element && !element.disabled;
  });
  await click("Unternehmen", exact("Unternehmen"), exportCard);
  const paths = await until(`toast ${count}`, () => (collectSavedPaths().length >= count ? seen : null));
  return paths[count - 1]!;
}

async function drive(): Promise<Record<string, unknown>> {
  await signIn(testParam("email"), testParam("password"));
  steps.push("signed in");
  await until("home screen", () => location.pathname.endsWith("/home"));
  // The sign-in's own redirect may still be under way: go again until the screen is there.
  await until("import screen", () => {
    if (!location.pathname.endsWith("/mehr/import")) pushRoute("/(app)/(tabs)/mehr/import");
    return document.body.innerText.includes("Alle Daten dieses Arbeitsbereichs als CSV-Datei sichern");
  });
  const first = await exportOnce(1);
  steps.push("first export");
  const second = await exportOnce(2);
  steps.push("second export");
  return { ok: true, steps, paths: [first, second] };
}

export default function run() {
  driveApp("csv-export-desktop.txt", drive, { steps });
}

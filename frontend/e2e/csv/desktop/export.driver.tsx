// Desktop driver: the application, driven like a user would — sign in, open "Import & Export",
// export the companies twice — then the paths the screen reported go to export.desktop.sh.
import { createRoot } from "react-dom/client";
import { App } from "../../../ui/App";
import "../../../ui/fonts";
import { pushRoute } from "../../../ui/app/routing";
import { click, exact, signIn, until } from "../../desktop/interact";
import { reportToTest, testParam } from "../../desktop/params";

const steps: string[] = [];
const SAVED = "Unternehmen exportiert: ";
const exportCard = () => document.querySelector('section[aria-label="Export"]') ?? document;

function savedPaths(): string[] {
  return [...document.querySelectorAll("[data-rivo-toasts] *")]
    .map((element) => element.textContent ?? "")
    .filter((text) => text.startsWith(SAVED))
    .map((text) => text.slice(SAVED.length));
}

async function exportOnce(count: number): Promise<string> {
  await until("export button ready", () => {
    const element = [...exportCard().querySelectorAll("button")].find((b) => b.textContent === "Unternehmen");
    return element && !element.disabled;
  });
  await click("Unternehmen", exact("Unternehmen"), exportCard);
  const paths = await until(`toast ${count}`, () => {
    const unique = [...new Set(savedPaths())];
    return unique.length >= count ? unique : null;
  });
  return paths[count - 1]!;
}

async function drive(): Promise<Record<string, unknown>> {
  await signIn(testParam("email"), testParam("password"));
  steps.push("signed in");
  pushRoute("/(app)/(tabs)/mehr/import");
  await until("import screen", () => document.body.innerText.includes("Alle Daten dieses Arbeitsbereichs als CSV-Datei sichern"));
  const first = await exportOnce(1);
  steps.push("first export");
  const second = await exportOnce(2);
  steps.push("second export");
  return { ok: true, steps, paths: [first, second] };
}

function report(state: Record<string, unknown>) {
  console.info("csv-export-desktop", JSON.stringify(state));
  void reportToTest("csv-export-desktop.txt", state);
}

export default function run() {
  const container = document.getElementById("root");
  if (!container) return;
  createRoot(container).render(<App />);
  drive().then(report, (error: unknown) =>
    report({ ok: false, steps, error: error instanceof Error ? error.message : String(error), path: location.pathname, screen: document.body.innerText.slice(0, 400) }),
  );
}

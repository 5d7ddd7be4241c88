// Desktop driver: the import's file chooser as the engine shows it. The driver signs in, opens
// "Import & Export" and hands over where "CSV-Datei auswählen" sits; chooser.desktop.sh presses it
// with the real mouse and types the file's path into the dialog that opens; the driver then reports
// the file the import took up.
import { createRoot } from "react-dom/client";
import { App } from "../../../frontend/ui/App";
import "../../../frontend/ui/fonts";
import { pushRoute } from "../../../frontend/ui/app/routing";
import { button, exact, signIn, until } from "../interact";
import { reportToTest, testParam } from "../params";

const steps: string[] = [];

async function drive(): Promise<Record<string, unknown>> {
  await signIn(testParam("email"), testParam("password"));
  steps.push("signed in");
  await until("home screen", () => location.pathname.endsWith("/home"));
  // The sign-in's own redirect may still be under way: go again until the screen is there.
  await until("import screen", () => {
    if (!location.pathname.endsWith("/mehr/import")) pushRoute("/(app)/(tabs)/mehr/import");
    return [...document.querySelectorAll("button")].some((b) => b.textContent === "CSV-Datei auswählen");
  });
  const pick = await button("CSV-Datei auswählen", exact("CSV-Datei auswählen"));
  await new Promise((r) => requestAnimationFrame(r));
  const box = pick.getBoundingClientRect();
  steps.push("import screen");
  await reportToTest("csv-chooser-ready.txt", { ok: true, steps, x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2), viewWidth: innerWidth, viewHeight: innerHeight });
  const name = testParam("fileName");
  await until("the chosen file's mapping", () => document.body.innerText.includes(name), 120_000);
  steps.push("file taken up");
  return { ok: true, steps, file: name };
}

function report(state: Record<string, unknown>) {
  void reportToTest("csv-chooser.txt", state);
}

export default function run() {
  const container = document.getElementById("root");
  if (!container) return;
  createRoot(container).render(<App />);
  drive().then(report, (error: unknown) =>
    report({ ok: false, steps, error: error instanceof Error ? error.message : String(error), screen: document.body.innerText.slice(0, 400) }),
  );
}

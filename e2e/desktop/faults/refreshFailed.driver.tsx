// Desktop driver: two screens of the window while its server cannot be reached (unreachableServer.ts)
// once their data are older than their fresh time. The task list and home with its agenda keep what
// they show, the notice above the page says that refreshing failed and why, and once the server
// answers again the notice goes by itself. Reports to refreshFailed.desktop.sh.
import { createRoot } from "react-dom/client";
import { App } from "../../../frontend/ui/App";
import "../../../frontend/ui/fonts";
import { queryClient } from "../../../frontend/data/queryClient";
import { pushRoute } from "../../../frontend/ui/app/routing";
import { signIn, until } from "../interact";
import { reportToTest, testParam } from "../params";
import { redirectBackendRequests, setServerUnreachable } from "./unreachableServer";

const CONNECTION = "Keine Verbindung zum Server. Bitte prüfe deine Internetverbindung.";
const REFRESH_FAILED = "Aktualisieren fehlgeschlagen";
const LOAD_FAILED = /konnten? nicht geladen werden\./;
const AGENDA_ENTRY = "Tagesabschluss Vertrieb Nord";

const steps: string[] = [];

const notice = () => [...document.querySelectorAll<HTMLElement>("[role=status]")].find((el) => el.innerText.includes(REFRESH_FAILED)) ?? null;
const pageText = () => document.body.innerText;

interface Screen {
  name: string;
  route: string;
  /** What the screen shows once read, found when it is on screen. */
  shows: () => string | null;
}

const firstTaskTitle = () => {
  const row = document.querySelector<HTMLElement>("[data-table-row]");
  if (!location.pathname.endsWith("/aufgaben") || !row) return null;
  return row.innerText.split("\n").map((line) => line.trim()).find((line) => line !== "") ?? null;
};
const agendaEntry = () => {
  const home = document.querySelector<HTMLElement>('[data-testid="home-page"]');
  return home?.innerText.includes(AGENDA_ENTRY) ? AGENDA_ENTRY : null;
};
const SCREENS: Screen[] = [
  { name: "tasks", route: "/(app)/(tabs)/aufgaben", shows: firstTaskTitle },
  { name: "home", route: "/(app)/(tabs)/home", shows: agendaEntry },
];

async function open(screen: Screen): Promise<string> {
  return until(`${screen.name} shown`, () => {
    if (!location.pathname.endsWith(screen.route.split("/").pop()!)) pushRoute(screen.route);
    return screen.shows();
  }, 60_000);
}

async function drive(): Promise<Record<string, unknown>> {
  await signIn(testParam("email"), testParam("password"));
  steps.push("signed in");
  const shown: Record<string, string> = {};
  for (const screen of SCREENS) shown[screen.name] = await open(screen);
  // Every section read, so that each has something to keep.
  await until("every read done", () => queryClient.isFetching() === 0, 60_000);
  steps.push("read");

  setServerUnreachable(true);
  // Past the fresh time of these screens' reads.
  await new Promise((resolve) => setTimeout(resolve, 31_000));
  const during: Record<string, { notice: string; retry: boolean; kept: boolean; errorState: string[] }> = {};
  for (const screen of SCREENS) {
    await open(screen);
    // The screen before has let go of its reads by now: a notice from here on is this screen's own.
    await new Promise((resolve) => setTimeout(resolve, 1_000));
    const shownNotice = await until(`${screen.name}: the notice`, () => (notice()?.innerText.includes(CONNECTION) ? notice() : null), 60_000);
    during[screen.name] = {
      notice: shownNotice.innerText.replace(/\s+/g, " ").trim(),
      retry: [...shownNotice.querySelectorAll("button")].some((b) => b.getAttribute("aria-label") === "Erneut versuchen" || b.innerText.includes("Erneut versuchen")),
      kept: screen.shows() === shown[screen.name],
      errorState: pageText().split("\n").filter((line) => LOAD_FAILED.test(line)),
    };
    steps.push(`${screen.name} failed`);
  }

  setServerUnreachable(false);
  const started = Date.now();
  await until("the notice gone by itself", () => notice() === null, 60_000);
  const backAfterMs = Date.now() - started;
  steps.push("back");
  const ok = Object.values(during).every((d) => d.kept && d.errorState.length === 0 && d.notice.includes(REFRESH_FAILED) && d.retry) && agendaEntry() !== null;
  return { ok, shown, during, backAfterMs, steps };
}

function report(state: Record<string, unknown>) {
  void reportToTest("faults-refresh-failed.txt", state);
}

export default function run() {
  const container = document.getElementById("root");
  if (!container) return;
  redirectBackendRequests();
  createRoot(container).render(<App />);
  drive().then(report, (error: unknown) =>
    report({ ok: false, steps, error: error instanceof Error ? error.message : String(error), path: location.pathname, screen: document.body.innerText.slice(0, 400) }),
  );
}

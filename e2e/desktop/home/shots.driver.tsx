// Desktop screenshot driver (not a test): signs in, chooses Vertrieb Nord, waits until the home
// screen shows its briefing and agenda, and tells the script outside; then keys switch the scheme
// (l, d) and the workspace (1 Nord, 2 Süd, whose briefing is switched off). Used by screenshots.sh.
import { useWorkspaceStore } from "../../../frontend/data/workspaceStore";
import { useThemeStore } from "../../../frontend/ui/theme";
import { driveApp } from "../driveApp";
import { click, dialog, ends, exact, signIn, until } from "../interact";
import { testParam } from "../params";

const NORD = "20000000-0000-4000-8000-000000000001";
const SUED = "20000000-0000-4000-8000-000000000002";

async function prepare() {
  await signIn(testParam("email"), testParam("password"));
  await click("workspace switcher", ends(", Workspace wechseln"));
  await click("Vertrieb Nord", exact("Vertrieb Nord"), dialog("Workspace wählen"));
  await until("Nord selected", () => document.querySelector('[aria-label="Vertrieb Nord, Workspace wechseln"]'));
  await until("the briefing's tiles", () => document.querySelector('[role=list][aria-label="Tagesbriefing"]'), 40_000);
  await until("the agenda's tasks", () => document.querySelector('button[aria-label^="Jana Jensen zurückrufen"]'), 40_000);
  window.addEventListener("keydown", (event) => {
    if (event.key === "l") useThemeStore.getState().setMode("light");
    else if (event.key === "d") useThemeStore.getState().setMode("dark");
    else if (event.key === "1") useWorkspaceStore.getState().setSelectedWorkspaceId(NORD);
    else if (event.key === "2") useWorkspaceStore.getState().setSelectedWorkspaceId(SUED);
  });
}

export default function run() {
  driveApp("home-shots-ready.txt", prepare);
}

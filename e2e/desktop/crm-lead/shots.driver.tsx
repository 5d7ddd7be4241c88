// Desktop screenshot driver (not a test): signs in, opens the demo's Hansa lead in the detail panel
// and tells the script outside when it shows; then keys switch the scheme (l, d) and the section
// (o overview, t timeline). Used by screenshots.sh.
import { useDetailPanelStore } from "../../../frontend/ui/app/navigation/stores";
import { useThemeStore } from "../../../frontend/ui/theme";
import { driveApp } from "../driveApp";
import { click, dialog, ends, exact, signIn, until } from "../interact";
import { testParam } from "../params";

const HANSA_LEAD = "42000000-0000-4000-8000-000000000001";
const panel = () => document.querySelector('aside[aria-label="Detailansicht"]');

async function prepare() {
  await signIn(testParam("email"), testParam("password"));
  await click("workspace switcher", ends(", Workspace wechseln"));
  await click("Vertrieb Nord", exact("Vertrieb Nord"), dialog("Workspace wählen"));
  await until("Nord selected", () => document.querySelector('[aria-label="Vertrieb Nord, Workspace wechseln"]'));
  useDetailPanelStore.getState().open("lead", HANSA_LEAD);
  await until("documents in the panel", () => panel()?.querySelector('[aria-label$=" öffnen"]'), 40_000);
  window.addEventListener("keydown", (event) => {
    if (event.key === "l") useThemeStore.getState().setMode("light");
    else if (event.key === "d") useThemeStore.getState().setMode("dark");
    else if (event.key === "o" || event.key === "t") {
      const name = event.key === "o" ? "Übersicht" : "Timeline";
      [...(panel()?.querySelectorAll("button") ?? [])].find((b) => b.textContent?.trim() === name)?.click();
    }
  });
}

export default function run() {
  driveApp("lead-shots-ready.txt", prepare);
}

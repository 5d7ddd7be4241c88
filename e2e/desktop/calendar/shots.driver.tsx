// Desktop screenshot driver (not a test): signs in, opens this week's calendar of Vertrieb Nord and
// tells the script outside when the grid shows; then keys switch the scheme (l, d) and open (c) or
// close (x) the create sheet from Saturday's 10:00 cell. Used by screenshots.sh.
import { addDays, startOfWeek } from "../../../frontend/planning/calendar/week";
import { useThemeStore } from "../../../frontend/ui/theme";
import { driveApp } from "../driveApp";
import { click, dialog, ends, exact, signIn, until } from "../interact";
import { testParam } from "../params";

const SHEET = '[role=dialog][aria-label="Termin anlegen"]';

function pressButton(name: string) {
  [...document.querySelectorAll<HTMLElement>("button")].find((b) => (b.getAttribute("aria-label") ?? b.textContent ?? "").trim() === name)?.click();
}

async function prepare() {
  await signIn(testParam("email"), testParam("password"));
  await click("workspace switcher", ends(", Workspace wechseln"));
  await click("Vertrieb Nord", exact("Vertrieb Nord"), dialog("Workspace wählen"));
  await until("Nord selected", () => document.querySelector('[aria-label="Vertrieb Nord, Workspace wechseln"]'));
  await click("Kalender tab", exact("Kalender"));
  await until("the week's events", () => document.querySelector("[data-day] button.rivo-event"), 40_000);
  const saturday = addDays(startOfWeek(new Date()), 5);
  const cell = `Termin am ${saturday.getDate()}.${saturday.getMonth() + 1}.${saturday.getFullYear()} um 10 Uhr anlegen`;
  window.addEventListener("keydown", (event) => {
    // The sheet takes the focus while the key is down; its character must not land in the title.
    if (["l", "d", "c", "x"].includes(event.key)) event.preventDefault();
    if (event.key === "l") useThemeStore.getState().setMode("light");
    else if (event.key === "d") useThemeStore.getState().setMode("dark");
    else if (event.key === "c" && !document.querySelector(SHEET)) pressButton(cell);
    else if (event.key === "x") {
      const sheet = document.querySelector(SHEET);
      [...(sheet?.querySelectorAll("button") ?? [])].find((b) => b.textContent?.trim() === "Abbrechen")?.click();
    }
  });
}

export default function run() {
  driveApp("calendar-shots-ready.txt", prepare);
}

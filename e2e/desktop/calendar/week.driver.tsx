// Desktop driver: the week grid in the window's web view — the demo week's overlapping events side
// by side in their lanes, the grid scrolled to the morning — and a press on an hour cell, which
// opens the create sheet with that hour as its start; the sheet is left without saving. The outcome
// goes to week.desktop.sh.
import { addDays, dayKey, formatWeekTitle, startOfWeek } from "../../../frontend/planning/calendar/week";
import { driveApp } from "../driveApp";
import { click, clickables, dialog, ends, exact, named, signIn, until } from "../interact";
import { testParam } from "../params";

const steps: string[] = [];
const LANES = ["Workshop Sponsoring-Pakete, 09:00 bis 11:00", "Telefonat Kieler Eisbären, 09:30 bis 10:30", "Angebotsbesprechung Hansa, 10:00 bis 12:00"];
const pad = (n: number) => String(n).padStart(2, "0");
const fieldText = (d: Date, h: number) => `${pad(d.getDate())}.${pad(d.getMonth() + 1)}.${d.getFullYear()} ${pad(h)}:00`;

function fieldValue(sheet: ParentNode, label: string): string | undefined {
  const found = [...sheet.querySelectorAll("label")].find((l) => l.textContent?.trim() === label);
  return found ? (document.getElementById(found.htmlFor) as HTMLInputElement | null)?.value : undefined;
}

async function drive(): Promise<Record<string, unknown>> {
  const monday = startOfWeek(new Date());
  await signIn(testParam("email"), testParam("password"));
  steps.push("signed in");
  await click("workspace switcher", ends(", Workspace wechseln"));
  await click("Vertrieb Nord", exact("Vertrieb Nord"), dialog("Workspace wählen"));
  await until("Nord selected", () => clickables().some((e) => named(e) === "Vertrieb Nord, Workspace wechseln"));

  await click("Kalender tab", exact("Kalender"));
  const title = formatWeekTitle(monday);
  await until("the week's subtitle", () => [...document.querySelectorAll("header span")].some((s) => new RegExp(`^${title} · \\d+ Termine?$`).test(s.textContent ?? "")), 40_000);
  const days = [...document.querySelectorAll<HTMLElement>("[data-day]")].map((d) => d.dataset.day);
  const wanted = Array.from({ length: 7 }, (_, i) => dayKey(addDays(monday, i)));
  if (days.join() !== wanted.join()) throw new Error(`day columns ${days.join()} instead of ${wanted.join()}`);
  steps.push("seven day columns");

  // The three overlapping Tuesday events stand side by side, each a third of the column wide.
  const tuesday = document.querySelector<HTMLElement>(`[data-day="${wanted[1]}"]`)!;
  const blocks = await until("the Tuesday lanes", () => {
    const found = LANES.map((name) => [...tuesday.querySelectorAll<HTMLElement>("button")].find((b) => b.getAttribute("title") === name));
    return found.every(Boolean) ? (found as HTMLElement[]) : null;
  });
  const column = tuesday.getBoundingClientRect();
  const lanes = blocks.map((b) => {
    const box = b.getBoundingClientRect();
    return { lane: Math.round(((box.left - column.left) / column.width) * 3), width: Math.round(box.width), height: Math.round(box.height) };
  });
  if (lanes.map((l) => l.lane).join() !== "0,1,2" || lanes.some((l) => Math.abs(l.width - column.width / 3) > 6 || l.height < 18)) {
    throw new Error(`lanes ${JSON.stringify(lanes)} in a column ${Math.round(column.width)} wide`);
  }
  steps.push("three lanes side by side");
  const scrollTop = document.querySelector<HTMLElement>('[data-testid="week-grid-scroll"]')?.scrollTop;
  if (scrollTop !== 324) throw new Error(`the grid is scrolled to ${scrollTop}, not 324`);
  steps.push("scrolled to the morning");

  // An hour cell opens the create sheet with its hour.
  const saturday = addDays(monday, 5);
  await click("hour cell", exact(`Termin am ${saturday.getDate()}.${saturday.getMonth() + 1}.${saturday.getFullYear()} um 15 Uhr anlegen`));
  const sheet = await until("the create sheet", () => document.querySelector('[role=dialog][aria-label="Termin anlegen"]'));
  const times = [fieldValue(sheet, "Beginn"), fieldValue(sheet, "Ende")];
  if (times.join() !== [fieldText(saturday, 15), fieldText(saturday, 16)].join()) throw new Error(`the sheet's times are ${times.join(" – ")}`);
  steps.push("hour cell opens the create sheet");
  await click("Abbrechen", exact("Abbrechen"), dialog("Termin anlegen"));
  await until("sheet closed", () => !document.querySelector('[role=dialog][aria-label="Termin anlegen"]'));
  steps.push("sheet closed unsaved");
  return { ok: true, steps, lanes };
}

export default function run() {
  driveApp("calendar-week-desktop.txt", drive, { steps });
}

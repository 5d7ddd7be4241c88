// Desktop measuring driver (not a test): signs in and measures the CRM screen's waits in the window —
// the list's first open, the board's first open and the lead timeline's first open — from the
// action to the loading state and to the content, with the main thread's longest block meanwhile.
// Reports them as JSON (waits.sh prints them).
import { driveApp } from "../driveApp";
import { click, exact, signIn, until } from "../interact";
import { testParam } from "../params";
import { measureWait } from "../../browser/crm-leads/waitProbe";

const progress = (scope: ParentNode | null | undefined) => Boolean(scope?.querySelector("[role=progressbar], [data-testid=skeleton]"));
const nav = (name: string) =>
  [...document.querySelectorAll<HTMLElement>('nav[aria-label="Seitenleiste"] [role=link]')].find((a) => (a.getAttribute("aria-label") ?? a.textContent)?.trim() === name);
const board = () => document.querySelector("[data-testid=pipeline-board]");
const panel = () => document.querySelector('aside[aria-label="Detailansicht"]');
const buttonNamed = (scope: ParentNode | null | undefined, name: string) =>
  [...(scope?.querySelectorAll<HTMLElement>("button") ?? [])].find((b) => b.textContent?.trim() === name);

async function drive() {
  await signIn(testParam("email"), testParam("password"));
  // Ben's one workspace is the active one.
  await until("the sidebar", () => nav("CRM"));
  const list = await measureWait(
    () => nav("CRM")?.click(),
    () => progress(document.querySelector("main")),
    () => Boolean(document.querySelector("[data-table-row], [data-testid=lead-cards] button")),
  );
  const boardWait = await measureWait(
    () => buttonNamed(document, "Pipeline")?.click(),
    () => progress(board()) || progress(document.querySelector("main")),
    () => (board()?.querySelectorAll("section button").length ?? 0) >= 3,
  );
  // The board drawn again from cached data, five times (a shared machine's figures scatter).
  const boardAgain = [];
  for (let i = 0; i < 5; i += 1) {
    await click("Liste", exact("Liste"));
    await until("list", () => document.querySelector("[data-table-row]"));
    await new Promise((r) => setTimeout(r, 300));
    boardAgain.push(
      await measureWait(
        () => buttonNamed(document, "Pipeline")?.click(),
        () => progress(board()),
        () => (board()?.querySelectorAll("section button").length ?? 0) >= 3,
      ),
    );
  }
  const card = await until("a card", () => board()?.querySelector<HTMLElement>("section button[aria-label*=', Score ']"));
  card.click();
  await until("the lead in the panel", () => buttonNamed(panel(), "Timeline"));
  const timeline = await measureWait(
    () => buttonNamed(panel(), "Timeline")?.click(),
    () => progress(panel()),
    () => Boolean(panel()?.querySelector("[role=list][aria-label=Timeline] [role=listitem]")),
  );
  return { list, board: boardWait, boardAgain, timeline };
}

export default function run() {
  driveApp("crm-waits.txt", drive);
}

// The keyboard paths of the overlays, as a keyboard user walks them: the capture dialog and the create
// menu keep Tab inside and give the focus back to what opened them; a selection sheet moves with the
// arrow keys, Home and End and picks with Enter.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import type { Locator, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { demoUser, e2eEnv } from "../../support/env";
import { openSignedIn } from "../../support/signIn";
import { axeViolations, formatViolations } from "./axeRun";

const env = e2eEnv();
const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");
let browser: BrowserSession;
let page: Page;

beforeAll(async () => {
  browser = await openBrowser();
  page = await openSignedIn(browser, env.pageOrigin, demoUser(env, "twoWorkspaces"));
  // Nord, not all workspaces: the create menu and the capture dialog are there.
  await sidebar().getByRole("button", { name: /, Workspace wechseln$/ }).click();
  await page.getByRole("listbox", { name: "Workspace wählen" }).getByRole("option", { name: "Vertrieb Nord" }).click();
  await sidebar().getByRole("button", { name: "Vertrieb Nord, Workspace wechseln" }).waitFor();
  await page.goto(`${env.pageOrigin}/aufgaben`);
  await sidebar().getByRole("button", { name: /^Schnellerfassung/ }).waitFor();
});

afterAll(async () => {
  await browser?.close();
});

const sidebar = () => page.getByRole("navigation", { name: "Seitenleiste" });

/** What has the focus: its accessible name or text, and whether it lies inside `dialog`. */
async function focused(dialog?: Locator) {
  const handle = dialog ? await dialog.elementHandle() : null;
  return page.evaluate(
    (container) => {
      const el = document.activeElement;
      return {
        body: !el || el === document.body,
        inside: container ? container.contains(el) : false,
        name: el?.getAttribute("aria-label") ?? el?.textContent?.trim() ?? "",
      };
    },
    handle,
  );
}

/** Tab `times` times (Shift+Tab when `back`); the focus must stay inside `dialog` after every press. */
async function tabAround(dialog: Locator, times: number, back = false) {
  for (let i = 0; i < times; i++) {
    await page.keyboard.press(back ? "Shift+Tab" : "Tab");
    const now = await focused(dialog);
    expect(now, `after ${i + 1} × ${back ? "Shift+Tab" : "Tab"}`).toMatchObject({ body: false, inside: true });
  }
}

describe("the capture dialog", () => {
  it.each([
    { how: "a click", open: (row: Locator) => row.click() },
    { how: "Enter", open: async (row: Locator) => (await row.focus(), page.keyboard.press("Enter")) },
    { how: "Space", open: async (row: Locator) => (await row.focus(), page.keyboard.press("Space")) },
  ])("opened by $how keeps Tab inside and gives the focus back to its row on Escape", async ({ open }) => {
    const row = sidebar().getByRole("button", { name: /^Schnellerfassung/ });
    await open(row);
    const dialog = page.getByRole("dialog", { name: "Was steht an?" });
    await dialog.getByRole("button", { name: "Erkennen" }).first().waitFor();
    expect(await focused(dialog)).toMatchObject({ inside: true });
    await tabAround(dialog, 12);
    await tabAround(dialog, 12, true);
    await page.keyboard.press("Escape");
    await dialog.waitFor({ state: "detached" });
    expect((await focused()).name).toMatch(/^Schnellerfassung/);
  });

  it("opened by Ctrl+J gives the focus back to the control that had it", async () => {
    const start = sidebar().getByRole("link", { name: "Start" });
    await start.focus();
    await page.keyboard.press("Control+j");
    const dialog = page.getByRole("dialog", { name: "Was steht an?" });
    await dialog.getByRole("button", { name: "Erkennen" }).first().waitFor();
    await tabAround(dialog, 12);
    await page.keyboard.press("Escape");
    await dialog.waitFor({ state: "detached" });
    expect((await focused()).name).toBe("Start");
  });
});

describe("the create menu", () => {
  it("keeps Tab inside its sheet and gives the focus back to its row on Escape", async () => {
    const row = sidebar().getByRole("button", { name: /^Neu anlegen/ });
    await row.focus();
    await page.keyboard.press("Enter");
    const sheet = page.getByRole("dialog", { name: "Neu anlegen" });
    await sheet.getByRole("button", { name: /^Aufgabe/ }).waitFor();
    await tabAround(sheet, 10);
    await tabAround(sheet, 10, true);
    await page.keyboard.press("Escape");
    await sheet.waitFor({ state: "detached" });
    expect((await focused()).name).toMatch(/^Neu anlegen/);
  });
});

describe("a selection sheet", () => {
  it("moves with the arrow keys, Home and End, and picks with Enter", async () => {
    const switcher = sidebar().getByRole("button", { name: /Workspace wechseln$/ });
    await switcher.focus();
    await page.keyboard.press("Enter");
    const list = page.getByRole("listbox", { name: "Workspace wählen" });
    await list.waitFor();
    const pointed = () =>
      list.evaluate((el) => {
        const id = el.getAttribute("aria-activedescendant");
        return { focused: document.activeElement === el, pointed: id ? (document.getElementById(id)?.getAttribute("aria-label") ?? "") : "" };
      });
    // The list holds the focus, pointing at the chosen row.
    expect(await pointed()).toEqual({ focused: true, pointed: "Vertrieb Nord" });
    const options = await list.getByRole("option").evaluateAll((rows) => rows.map((r) => r.getAttribute("aria-label")));
    expect(options).toEqual(["Alle", "Vertrieb Nord", "Vertrieb Süd"]);
    // The open list box passes axe-core as the screens do.
    expect(formatViolations((await axeViolations(page, axeSource)).map((f) => ({ ...f, screen: "Workspace wählen" })))).toBe("");
    await page.keyboard.press("ArrowDown");
    expect((await pointed()).pointed).toBe("Vertrieb Süd");
    await page.keyboard.press("ArrowDown");
    expect((await pointed()).pointed).toBe("Alle");
    await page.keyboard.press("ArrowUp");
    expect((await pointed()).pointed).toBe("Vertrieb Süd");
    await page.keyboard.press("Home");
    expect((await pointed()).pointed).toBe("Alle");
    await page.keyboard.press("End");
    expect((await pointed()).pointed).toBe("Vertrieb Süd");
    await page.keyboard.press("Enter");
    await list.waitFor({ state: "detached" });
    await sidebar().getByRole("button", { name: "Vertrieb Süd, Workspace wechseln" }).waitFor();
    expect((await focused()).name).toBe("Vertrieb Süd, Workspace wechseln");
    // The chosen row is marked as selected for a screen reader.
    await page.keyboard.press("Enter");
    await list.waitFor();
    expect(await list.getByRole("option", { selected: true }).getAttribute("aria-label")).toBe("Vertrieb Süd");
    await page.keyboard.press("Escape");
    await list.waitFor({ state: "detached" });
  });
});

// Texts too long for the backend: a capture of a pasted 5 MB text is refused by the gateway in a way
// the page can read, and the page tells its text instead of failing without a word or handing the
// text to its rules; a form field takes no more than the backend stores, so a pasted text is cut.
// Nothing is saved.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { demoUser, e2eEnv } from "../../support/env";
import { submitSignIn } from "../../support/signIn";

const env = e2eEnv();
const TOO_LARGE = "Die Anfrage ist zu groß. Bitte schränke sie ein und versuche es erneut.";

let browser: BrowserSession;
let page: Page;

beforeAll(async () => {
  browser = await openBrowser();
  page = await browser.context.newPage();
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(`${env.pageOrigin}/`);
  await submitSignIn(page, demoUser(env, "oneWorkspace"));
  await page.waitForURL(/\/home$/, { timeout: 30_000 });
});

afterAll(async () => {
  await browser?.close();
});

describe("oversized texts", () => {
  it("tells a capture of a pasted 5 MB text that the request is too large", async () => {
    const refusals: { status: number; origin: string | null }[] = [];
    page.on("response", (response) => {
      if (response.url().includes("/api/public/capture-process") && response.status() === 413) {
        refusals.push({ status: response.status(), origin: response.headers()["access-control-allow-origin"] ?? null });
      }
    });
    await page.getByRole("button", { name: /Schnellerfassung/ }).waitFor();
    await page.keyboard.press("Control+j");
    const dialog = page.getByRole("dialog", { name: "Was steht an?" });
    const field = dialog.getByLabel("Was steht an?");
    // As a paste gives it, without typing five million characters.
    await field.evaluate((element, text) => {
      const area = element as HTMLTextAreaElement;
      Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")!.set!.call(area, text);
      area.dispatchEvent(new Event("input", { bubbles: true }));
    }, "Morgen Hansa anrufen und das Angebot schicken. ".repeat(110_000));
    await dialog.getByRole("button", { name: "Erkennen" }).click();
    await dialog.getByText(TOO_LARGE).waitFor({ timeout: 30_000 });
    expect(refusals).toEqual([{ status: 413, origin: env.pageOrigin }]);
    expect(await page.getByRole("dialog", { name: "Erkannte Einträge" }).count()).toBe(0);
    await page.keyboard.press("Escape");
    await dialog.waitFor({ state: "detached" });
  });

  it("cuts a pasted title at the length a task stores", async () => {
    await page.getByRole("button", { name: "Neu anlegen" }).click();
    await page.getByText("Aufgabe", { exact: true }).click();
    const sheet = page.getByRole("dialog", { name: "Aufgabe anlegen" });
    await sheet.getByLabel("Titel").focus();
    await page.keyboard.insertText("Rückruf ".repeat(100));
    expect((await sheet.getByLabel("Titel").inputValue()).length).toBe(500);
    await sheet.getByRole("button", { name: "Abbrechen" }).click();
    await sheet.waitFor({ state: "detached" });
  });
});

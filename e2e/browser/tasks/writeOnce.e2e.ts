// Every write once, and its outcome told when it answers: a task create pressed again, with Enter and
// with Escape while its call runs makes one task and keeps its sheet until the answer; the new task
// opens as soon as the create answers, while the lists behind it still reload; a lead's value above
// what the backend stores is refused in the sheet, and a refused value is told once.
import type { SupabaseClient } from "@supabase/supabase-js";
import type { Locator, Page, Route } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import { browserPerTest } from "../../support/browserPerTest";
import { demoUser, e2eEnv } from "../../support/env";
import { openSignedIn, signedInBackend } from "../../support/signIn";

const env = e2eEnv();
const ben = demoUser(env, "oneWorkspace");
const NORD = "20000000-0000-4000-8000-000000000001";
const TASK_URL = /\/aufgaben\/([0-9a-f-]{36})$/;

const browsers = browserPerTest();
let backend: SupabaseClient;

beforeAll(async () => {
  backend = await signedInBackend(env, ben);
});

/** Holds the requests `matches` picks until `release`; the others pass. */
async function hold(page: Page, pattern: string, matches: (route: Route) => boolean = () => true) {
  const held: Route[] = [];
  let released = false;
  await page.route(pattern, (route) => (released || !matches(route) ? route.continue() : void held.push(route)));
  return {
    count: () => held.length,
    release: async () => {
      released = true;
      await Promise.all(held.splice(0).map((route) => route.continue()));
    },
  };
}

async function openCreateTask(page: Page): Promise<Locator> {
  await page.goto(`${env.pageOrigin}/aufgaben`);
  await page.getByRole("heading", { name: "Aufgaben" }).first().waitFor();
  await page.getByRole("button", { name: "Neu anlegen" }).click();
  await page.getByText("Aufgabe", { exact: true }).click();
  return page.getByRole("dialog", { name: "Aufgabe anlegen" });
}

async function tasksTitled(title: string): Promise<string[]> {
  const { data, error } = await backend.from("tasks").select("id").eq("workspace_id", NORD).eq("title", title);
  if (error) throw error;
  return (data as { id: string }[]).map((t) => t.id);
}

describe("a write runs once and tells its outcome when it answers", () => {
  it("a create pressed again, with Enter and with Escape while it runs makes one task; the sheet waits for the answer", async () => {
    const page = await openSignedIn(browsers.current(), env.pageOrigin, ben);
    const sheet = await openCreateTask(page);
    const title = `Einmal ${Date.now()}`;
    await sheet.getByLabel("Titel").fill(title);
    const creates = await hold(page, "**/rest/v1/rpc/create_task");
    const button = sheet.getByRole("button", { name: "Aufgabe anlegen" });
    const box = (await button.boundingBox())!;
    await page.mouse.dblclick(box.x + box.width / 2, box.y + box.height / 2);
    await expect.poll(creates.count).toBe(1);
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await sheet.getByLabel("Titel").press("Enter");
    await page.keyboard.press("Escape");
    await page.waitForTimeout(500);
    expect(creates.count()).toBe(1);
    expect(await sheet.isVisible()).toBe(true);
    expect(await sheet.getByRole("button", { name: "Abbrechen" }).isDisabled()).toBe(true);

    await creates.release();
    await page.waitForURL(TASK_URL, { timeout: 20_000 });
    await sheet.waitFor({ state: "detached" });
    expect(await tasksTitled(title)).toEqual([TASK_URL.exec(page.url())![1]]);
  });

  it("opens the new task as soon as the create answers, while the task lists still reload", async () => {
    const page = await openSignedIn(browsers.current(), env.pageOrigin, ben);
    const sheet = await openCreateTask(page);
    const title = `Sofort ${Date.now()}`;
    await sheet.getByLabel("Titel").fill(title);
    let created = false;
    page.on("requestfinished", (request) => {
      if (request.url().includes("/rest/v1/rpc/create_task")) created = true;
    });
    // Every list read after the create waits; the new task's own read does not.
    const lists = await hold(page, "**/rest/v1/tasks?**", (route) => created && !new URL(route.request().url()).searchParams.has("id"));
    await sheet.getByRole("button", { name: "Aufgabe anlegen" }).click();
    await page.waitForURL(TASK_URL, { timeout: 10_000 });
    await sheet.waitFor({ state: "detached", timeout: 5_000 });
    await page.getByRole("heading", { name: title }).waitFor();
    expect(lists.count()).toBeGreaterThan(0);
    await lists.release();
  });

  it("refuses a lead value above what is stored in the sheet, and tells a refused value once", async () => {
    const page = await openSignedIn(browsers.current(), env.pageOrigin, ben);
    const name = `E2E Wert ${Date.now()}`;
    const { data: companyId, error } = await backend.rpc("create_company", { p_workspace_id: NORD, p_name: name, p_city: "Kiel" });
    if (error) throw error;
    const { data: leadId, error: leadError } = await backend.rpc("create_lead", { p_workspace_id: NORD, p_company_id: companyId });
    if (leadError) throw leadError;
    await page.goto(`${env.pageOrigin}/crm/lead/${leadId as string}`);
    await page.getByRole("heading", { name }).waitFor();
    await page.getByRole("button", { name: /^Wert/ }).click();
    const sheet = page.getByRole("dialog", { name: "Wert des Leads" });
    const field = sheet.getByLabel("Erwarteter Umsatz (€)");
    await field.fill("1.000.000.000.000");
    await sheet.getByText("Der Betrag darf höchstens 999.999.999.999,99\u00a0€ sein.").waitFor();
    expect(await sheet.getByText(/Wird gespeichert als/).count()).toBe(0);
    expect(await sheet.getByRole("button", { name: "Speichern" }).isDisabled()).toBe(true);

    await page.route("**/rest/v1/rpc/set_lead_value", (route) =>
      route.fulfill({ status: 400, contentType: "application/json", body: JSON.stringify({ message: "value_out_of_range", code: "P0001" }) }),
    );
    await field.fill("5.000");
    await sheet.getByRole("button", { name: "Speichern" }).click();
    const refusal = "Bitte einen gültigen Betrag eingeben.";
    await sheet.getByText(refusal).waitFor();
    await page.waitForTimeout(500);
    expect(await page.getByText(refusal).count()).toBe(1);
    expect(await sheet.isVisible()).toBe(true);
  });
});

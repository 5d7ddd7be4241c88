// Writes with the page's connectivity switched off: each fails at once with the offline text where
// its form or list reports errors, nothing is held back to go out later (also not after a cancelled
// sheet or a new start), and signing out still signs out on this device.
import type { SupabaseClient } from "@supabase/supabase-js";
import type { Page } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import { browserPerTest } from "../../support/browserPerTest";
import { demoUser, e2eEnv } from "../../support/env";
import { signUpFreshAccount } from "../../support/freshAccount";
import { openSignedIn, signedInBackend, signInAt } from "../../support/signIn";

const env = e2eEnv();
const ben = demoUser(env, "oneWorkspace");
const NORD = "20000000-0000-4000-8000-000000000001";
const OFFLINE_TEXT = "Keine Internetverbindung. Bearbeiten ist offline nicht möglich.";

// Each case starts signed out, in a browser of its own.
const browsers = browserPerTest();
let page: Page;
let backend: SupabaseClient;
/** Every database-function call that left the page for the network. */
let sentCalls: string[];

beforeAll(async () => {
  backend = await signedInBackend(env, ben);
});

function recordCalls(of: Page): void {
  sentCalls = [];
  of.on("request", (request) => {
    if (request.url().includes("/rest/v1/rpc/")) sentCalls.push(new URL(request.url()).pathname.split("/").pop() ?? "");
  });
}

async function start(): Promise<Page> {
  page = await openSignedIn(browsers.current(), env.pageOrigin, ben);
  recordCalls(page);
  await page.getByRole("button", { name: "Vertrieb Nord, Workspace wechseln" }).first().waitFor();
  return page;
}

/** The task list, shown: its code is loaded before a test takes the network away. */
async function openTasks() {
  await page.getByRole("link", { name: "Aufgaben" }).click();
  await page.waitForURL(/\/aufgaben$/);
  await page.getByRole("button", { name: "Neue Aufgabe" }).waitFor();
}

/** The network goes; from here on every function call that leaves counts (what went before, such as
 *  the home screen's briefing read of a start, is not held back by anything). */
async function goOffline() {
  sentCalls = [];
  await browsers.current().context.setOffline(true);
  await page.getByRole("alert").filter({ hasText: "Offline — zeigt zwischengespeicherte Daten" }).waitFor();
}

/** Back online, then a read that surely left after the page saw the network return. */
async function goOnlineAndRead() {
  await browsers.current().context.setOffline(false);
  await page.getByRole("alert").filter({ hasText: "Offline —" }).waitFor({ state: "detached" });
  const read = page.waitForResponse((r) => r.url().includes("/rest/v1/tasks") && r.url().includes("status=eq.DONE"));
  await page.getByRole("button", { name: "Erledigt" }).click();
  await read;
}

async function tasksTitled(title: string) {
  const { data, error } = await backend.from("tasks").select("id, status").eq("workspace_id", NORD).eq("title", title);
  if (error) throw error;
  return data as { id: string; status: string }[];
}

describe("writes while offline", () => {
  it("the create sheet shows the offline text at once; cancelled, it sends nothing once the network is back", async () => {
    await start();
    await openTasks();
    await goOffline();
    const title = `Offline angelegt ${Date.now()}`;
    await page.getByRole("button", { name: "Neue Aufgabe" }).click();
    const sheet = page.getByRole("dialog", { name: "Aufgabe anlegen" });
    await sheet.getByLabel("Titel").fill(title);
    await sheet.getByRole("button", { name: "Aufgabe anlegen" }).click();
    await sheet.getByRole("alert").filter({ hasText: OFFLINE_TEXT }).waitFor();
    expect(await sheet.getByLabel("Titel").inputValue()).toBe(title);
    await sheet.getByRole("button", { name: "Abbrechen" }).click();
    await sheet.waitFor({ state: "detached" });

    await goOnlineAndRead();
    expect(sentCalls).toEqual([]);
    expect(await tasksTitled(title)).toEqual([]);
  });

  it("a toggle in the list fails at once with the offline text, and no start resumes it", async () => {
    const title = `Offline abhaken ${Date.now()}`;
    const created = await backend.rpc("create_task", { p_workspace_id: NORD, p_title: title });
    if (created.error) throw created.error;
    await start();
    await openTasks();
    await page.getByRole("button", { name: "Alle" }).click();
    // The search's own answer must be in before the network goes; offline it would wait.
    const searched = page.waitForResponse((r) => r.url().includes("/rest/v1/tasks") && r.url().includes("title=ilike"));
    await page.getByPlaceholder("Aufgaben suchen").fill(title);
    await searched;
    const box = page.getByRole("checkbox", { name: `${title} erledigen` });
    await box.waitFor();
    await goOffline();
    const pressedAt = Date.now();
    await box.click();
    await page.getByRole("alert").filter({ hasText: OFFLINE_TEXT }).first().waitFor();

    // The copy written after the failed toggle holds no write that a start could resume.
    await expect
      .poll(() => page.evaluate(() => JSON.parse(localStorage.getItem("rivo-query-cache") ?? "null")?.timestamp ?? 0))
      .toBeGreaterThan(pressedAt);
    const copy = await page.evaluate(() => JSON.parse(localStorage.getItem("rivo-query-cache") ?? "{}"));
    expect(copy.clientState.mutations).toEqual([]);

    await browsers.current().context.setOffline(false);
    await page.reload();
    await page.getByRole("heading", { name: "Aufgaben" }).first().waitFor();
    await goOnlineAndRead();
    expect(sentCalls).toEqual([]);
    expect((await tasksTitled(title)).map((t) => t.status)).toEqual(["OPEN"]);
  });

  it("accepting an invitation shows the offline text under the code and redeems nothing", async () => {
    page = await browsers.current().context.newPage();
    await page.setViewportSize({ width: 1280, height: 800 });
    recordCalls(page);
    // An account of this test's own: the demo account without organization is given one when
    // the sign-in tests accept its invitation, which may run first.
    await signInAt(page, env.pageOrigin, await signUpFreshAccount(env, "offline-einladung"));
    await page.getByRole("heading", { name: "Noch keine Organisation" }).waitFor({ timeout: 30_000 });
    await goOffline();
    await page.getByLabel("Einladungscode").fill("DEMO-INVITE-DAVID");
    await page.getByRole("button", { name: "Einladung annehmen" }).click();
    await page.getByRole("alert").filter({ hasText: OFFLINE_TEXT }).waitFor();
    expect(sentCalls).toEqual([]);
  });
});

describe("signing out while offline", () => {
  it("ends the session on this device and shows the sign-in", async () => {
    await start();
    const sessionKeys = () =>
      page.evaluate(() => Object.keys(localStorage).filter((key) => key.startsWith("sb-") && key.endsWith("-auth-token")));
    expect(await sessionKeys()).toHaveLength(1);
    await page.goto(`${env.pageOrigin}/mehr/einstellungen`);
    await page.getByRole("button", { name: "Abmelden" }).waitFor();
    await goOffline();
    await page.getByRole("button", { name: "Abmelden" }).click();
    await page.waitForURL(/\/login$/);
    await page.getByRole("button", { name: "Anmelden" }).waitFor();
    expect(await sessionKeys()).toEqual([]);
  });
});

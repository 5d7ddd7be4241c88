// The task list's check boxes: two toggles in flight each end in their own toast (with its own undo,
// or its own error), and on a narrow window Space or Enter on a check box only toggles.
import type { SupabaseClient } from "@supabase/supabase-js";
import type { Page, Route } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import { browserPerTest } from "../../support/browserPerTest";
import { demoUser, e2eEnv } from "../../support/env";
import { openSignedIn, signedInBackend } from "../../support/signIn";

const env = e2eEnv();
const ben = demoUser(env, "oneWorkspace");
const NORD = "20000000-0000-4000-8000-000000000001";
const FALLBACK = "Etwas ist schiefgelaufen. Bitte versuche es erneut.";

// Each case starts signed out, in a browser of its own.
const browsers = browserPerTest();
let page: Page;
let backend: SupabaseClient;

beforeAll(async () => {
  backend = await signedInBackend(env, ben);
});

/** New open tasks of Nord with titles that begin with one fresh prefix, so a search shows just them. */
async function freshTasks(...names: string[]): Promise<{ prefix: string; ids: Record<string, string> }> {
  const prefix = `Haken ${Date.now()}`;
  const ids: Record<string, string> = {};
  for (const name of names) {
    const { data, error } = await backend.rpc("create_task", { p_workspace_id: NORD, p_title: `${prefix} ${name}` });
    if (error) throw error;
    ids[name] = data as string;
  }
  return { prefix, ids };
}

async function statusOf(id: string): Promise<string> {
  const { data, error } = await backend.from("tasks").select("status").eq("id", id).single();
  if (error) throw error;
  return (data as { status: string }).status;
}

/**
 * Runs a change of the list's filters and waits for the task read it starts to answer. Each filter
 * is a read of its own, whose rows replace the shown ones: a row found before that answer may be
 * about to go, and a key pressed on it would reach the page instead.
 */
async function readAfter(change: () => Promise<void>, matches: (url: URL) => boolean) {
  const read = page.waitForResponse((answer) => {
    const url = new URL(answer.url());
    return answer.request().method() === "GET" && url.pathname === "/rest/v1/tasks" && matches(url);
  });
  await change();
  await read;
}

async function listOf(prefix: string, width: number) {
  page = await openSignedIn(browsers.current(), env.pageOrigin, ben, width);
  await page.goto(`${env.pageOrigin}/aufgaben`);
  await page.getByRole("button", { name: "Alle" }).click();
  await readAfter(
    () => page.getByPlaceholder("Aufgaben suchen").fill(prefix),
    (url) => (url.searchParams.get("title") ?? "").includes(prefix),
  );
}

/** Holds the status calls until `count` of them are in flight, then answers them in order. */
function holdStatusCalls(count: number, answers: ((route: Route) => Promise<void>)[]): Promise<void> {
  const held: Route[] = [];
  return new Promise((allAnswered) => {
    void page.route("**/rest/v1/rpc/set_task_status", async (route) => {
      held.push(route);
      if (held.length < count) return;
      for (const [index, waiting] of held.entries()) await answers[index]!(waiting);
      allAnswered();
    });
  });
}

const succeed = (route: Route) => route.continue();
const refuse = (route: Route) =>
  route.fulfill({ status: 400, contentType: "application/json", body: JSON.stringify({ message: "permission_denied", code: "P0001" }) });

describe("two toggles in flight", () => {
  it.each([
    { name: "both succeed: two toasts, each undoing its own task", first: succeed, firstFails: false },
    { name: "the first fails: its error shows beside the second's toast", first: refuse, firstFails: true },
  ])("$name", async ({ first, firstFails }) => {
    const { prefix, ids } = await freshTasks("A", "B");
    await listOf(prefix, 1280);
    const answered = holdStatusCalls(2, [first, succeed]);
    await page.getByRole("checkbox", { name: `${prefix} A erledigen` }).click();
    await page.getByRole("checkbox", { name: `${prefix} B erledigen` }).click();
    await answered;

    const toastOf = (name: string) => page.getByRole("alert").filter({ hasText: `„${prefix} ${name}" erledigt.` });
    await toastOf("B").waitFor();
    if (firstFails) await page.getByRole("alert").filter({ hasText: FALLBACK }).waitFor();
    else await toastOf("A").waitFor();
    expect(await toastOf("A").count()).toBe(firstFails ? 0 : 1);
    // The undo of each toast reopens its own task only (pressed while the toasts still stand).
    await page.unroute("**/rest/v1/rpc/set_task_status");
    await toastOf("B").getByRole("button", { name: "Rückgängig" }).click();
    await page.getByRole("checkbox", { name: `${prefix} B erledigen` }).waitFor();
    await expect.poll(() => statusOf(ids.B!)).toBe("OPEN");
    expect(await statusOf(ids.A!)).toBe(firstFails ? "OPEN" : "DONE");
  });
});

describe("the narrow list's check box", () => {
  it("toggles on Space and Enter without opening the task; the row's button opens it", async () => {
    const { prefix, ids } = await freshTasks("Schmal");
    await listOf(prefix, 390);
    const title = `${prefix} Schmal`;
    const box = page.getByRole("checkbox", { name: `${title} erledigen` });
    await box.focus();
    await page.keyboard.press(" ");
    await page.getByRole("alert").filter({ hasText: `„${title}" erledigt.` }).waitFor();
    await expect.poll(() => statusOf(ids.Schmal!)).toBe("DONE");
    expect(new URL(page.url()).pathname).toBe("/aufgaben");

    // Under "Erledigt" the same row's box reopens the task on Enter.
    await readAfter(
      () => page.getByRole("button", { name: "Erledigt" }).click(),
      (url) => url.searchParams.get("status") === "eq.DONE",
    );
    const reopen = page.getByRole("checkbox", { name: `${title} wieder öffnen` });
    await reopen.focus();
    await page.keyboard.press("Enter");
    await page.getByRole("alert").filter({ hasText: `„${title}" wieder geöffnet.` }).waitFor();
    await expect.poll(() => statusOf(ids.Schmal!)).toBe("OPEN");
    expect(new URL(page.url()).pathname).toBe("/aufgaben");

    // The open list is in the cache: its rows show at once and stay while it is read again.
    await page.getByRole("button", { name: "Offen" }).click();
    // The row's button is named by all it shows, its title first.
    await page.getByRole("button", { name: new RegExp(`^${title}(, |$)`) }).press("Enter");
    await page.waitForURL(new RegExp(`/aufgaben/${ids.Schmal}$`));
  });
});

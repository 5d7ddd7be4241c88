// Tasks end to end against the stand-in: create from the create menu, change the task on its detail
// screen, see the list follow, and page through a long list 25 rows at a time; a member with read
// rights only sees the workspace's tasks and no way to create or change one.
import type { SupabaseClient } from "@supabase/supabase-js";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { demoUser, e2eEnv, type DemoUser } from "../../support/env";
import { signedInBackend, submitSignIn } from "../../support/signIn";

const env = e2eEnv();
const anna = demoUser(env, "twoWorkspaces");
const greta = demoUser(env, "readOnly");
const NORD = "20000000-0000-4000-8000-000000000001";
const BEN = "30000000-0000-4000-8000-000000000002";
const TASK_URL = /\/aufgaben\/([0-9a-f-]{36})$/;

let browser: BrowserSession;
let page: Page;
let backend: SupabaseClient;

beforeAll(async () => {
  backend = await signedInBackend(env, anna);
  browser = await openBrowser();
  page = await signedInPage(browser, anna);
  // Two workspaces start under "ALL"; the task screens work in one.
  await page.getByRole("button", { name: /, Workspace wechseln$/ }).first().click();
  await page.getByRole("dialog", { name: "Workspace wählen" }).getByText("Vertrieb Nord", { exact: true }).click();
  await page.getByRole("button", { name: "Vertrieb Nord, Workspace wechseln" }).first().waitFor();
});

afterAll(async () => {
  await browser?.close();
});

async function signedInPage(session: BrowserSession, user: DemoUser): Promise<Page> {
  const p = await session.context.newPage();
  await p.setViewportSize({ width: 1280, height: 800 });
  await p.goto(`${env.pageOrigin}/`);
  await submitSignIn(p, user);
  await p.waitForURL(/\/home$/, { timeout: 30_000 });
  return p;
}

async function taskRow(id: string) {
  const { data, error } = await backend.from("tasks").select("*").eq("id", id).single();
  if (error) throw error;
  return data as { title: string; status: string; priority: string; due_at: string | null; primary_owner_id: string | null };
}

async function openTasks(p: Page = page) {
  await p.getByText("Aufgaben", { exact: true }).first().click();
  await p.waitForURL(/\/aufgaben$/);
  await p.getByRole("heading", { name: "Aufgaben" }).first().waitFor();
}

describe("tasks", () => {
  it("creates a task from the create menu and lands on its detail", async () => {
    await openTasks();
    await page.getByRole("button", { name: "Neu anlegen" }).click();
    await page.getByText("Aufgabe", { exact: true }).click();
    const sheet = page.getByRole("dialog", { name: "Aufgabe anlegen" });
    await sheet.getByLabel("Titel").fill("  E2E Rückruf Hansa  ");
    await sheet.getByLabel("Fällig am (optional)").fill("übermorgen");
    await sheet.getByRole("button", { name: "Aufgabe anlegen" }).click();
    await page.waitForURL(TASK_URL, { timeout: 20_000 });
    const id = TASK_URL.exec(page.url())![1]!;
    await page.getByRole("heading", { name: "E2E Rückruf Hansa" }).waitFor();
    const row = await taskRow(id);
    expect([row.title, row.status, row.priority]).toEqual(["E2E Rückruf Hansa", "OPEN", "MEDIUM"]);
    const due = new Date(row.due_at!);
    const dayAfter = (days: number) => {
      const d = new Date();
      d.setDate(d.getDate() + days);
      return d.getDate();
    };
    expect([due.getDate(), due.getHours()]).toEqual([dayAfter(2), 12]);

    // Status, priority, due date and owner on the detail screen.
    await page.getByRole("button", { name: /^Status/ }).click();
    await page.getByText("In Arbeit", { exact: true }).click();
    await expect.poll(async () => (await taskRow(id)).status).toBe("IN_PROGRESS");
    await page.getByRole("button", { name: /^Priorität/ }).click();
    await page.getByText("Dringend", { exact: true }).click();
    await expect.poll(async () => (await taskRow(id)).priority).toBe("URGENT");
    await page.getByRole("button", { name: /^Fällig/ }).click();
    const dueSheet = page.getByRole("dialog", { name: "Fälligkeit ändern" });
    await dueSheet.getByLabel("Fällig am").fill("morgen 9 uhr");
    await dueSheet.getByRole("button", { name: "Speichern" }).click();
    await dueSheet.waitFor({ state: "detached" });
    await expect.poll(async () => new Date((await taskRow(id)).due_at!).getDate()).toBe(dayAfter(1));
    await page.getByRole("button", { name: /^Zuständig/ }).click();
    // Anna holds two roles in Nord; the picker lists her once.
    const owners = page.getByRole("dialog", { name: "Zuständige Person wählen" });
    await owners.getByText("Ben Bauer", { exact: true }).waitFor();
    expect(await owners.getByText("Anna Albrecht", { exact: true }).count()).toBe(1);
    await owners.getByText("Ben Bauer", { exact: true }).click();
    await expect.poll(async () => (await taskRow(id)).primary_owner_id).toBe(BEN);
    await page.getByText("Ben Bauer").first().waitFor();
    await page.getByText("Dringend").first().waitFor();
    await page.getByText("In Arbeit").first().waitFor();

    // The list follows: under "Alle" the task shows with its new priority and status.
    await openTasks();
    await page.getByRole("button", { name: "Alle" }).click();
    const listRow = page.getByRole("row").filter({ hasText: "E2E Rückruf Hansa" });
    await listRow.waitFor();
    expect(await listRow.textContent()).toMatch(/Dringend.*In Arbeit/);
    // Ben owns it now, so it has left anna's "Meine".
    await page.getByRole("button", { name: "Meine" }).click();
    await page.getByRole("row").filter({ hasText: "E2E Rückruf Hansa" }).waitFor({ state: "detached" });
  });

  it("pages the list by 25 rows", async () => {
    for (let i = 0; i < 30; i += 1) {
      const { error } = await backend.rpc("create_task", { p_workspace_id: NORD, p_title: `Paging ${String(i).padStart(2, "0")}` });
      if (error) throw error;
    }
    await openTasks();
    const requests: string[] = [];
    page.on("request", (r) => {
      if (r.url().includes("/rest/v1/tasks")) requests.push(r.url());
    });
    await page.getByPlaceholder("Aufgaben suchen").fill("Paging");
    const rows = page.getByRole("row").filter({ hasText: /^Paging \d\d/ });
    await expect.poll(() => rows.count(), { timeout: 20_000 }).toBe(25);
    await rows.nth(24).scrollIntoViewIfNeeded();
    await page.mouse.wheel(0, 5000);
    // The table draws only the rows near the visible part, so the second page shows as its last row
    // (the oldest task, the list being newest first) coming into view.
    await rows.filter({ hasText: /^Paging 00/ }).waitFor({ state: "visible", timeout: 20_000 });
    const ranges = requests.filter((u) => u.includes("Paging")).map((u) => new URL(u).searchParams.get("offset") ?? "0");
    expect(ranges).toContain("25");
  });
});

describe("the task search", () => {
  it("matches the typed signs literally", async () => {
    const stamp = Date.now();
    const titles = [`Rabatt 50% ${stamp}`, `Rabatt 50 Euro ${stamp}`, `Rabatt_a*b ${stamp}`, `Rabatt ab ${stamp}`];
    for (const title of titles) {
      const { error } = await backend.rpc("create_task", { p_workspace_id: NORD, p_title: title });
      if (error) throw error;
    }
    await openTasks();
    await page.getByRole("button", { name: "Alle" }).click();
    const shownTitles = async () =>
      (await page.getByRole("row").filter({ hasText: String(stamp) }).allTextContents()).map((text) =>
        titles.find((title) => text.includes(title)),
      );
    for (const [typed, expected] of [
      [`50% ${stamp}`, [titles[0]]],
      [`_a*b ${stamp}`, [titles[2]]],
    ] as const) {
      await page.getByPlaceholder("Aufgaben suchen").fill(typed);
      await expect.poll(shownTitles, { timeout: 20_000 }).toEqual(expected);
    }
  });
});

describe("tasks for a member who may read but not write them", () => {
  let viewerBrowser: BrowserSession;
  let viewer: Page;
  // Open tasks of Nord that anna makes for this, due two days ago: on the first page of "Alle",
  // which lists the earliest due first.
  const stamp = Date.now().toString(36);
  const NORD_TASKS = [`Lesbar ${stamp} eins`, `Lesbar ${stamp} zwei`, `Lesbar ${stamp} drei`] as const;

  beforeAll(async () => {
    const due = new Date(Date.now() - 2 * 86_400_000).toISOString();
    for (const title of NORD_TASKS) {
      const { error } = await backend.rpc("create_task", { p_workspace_id: NORD, p_title: title, p_due_at: due });
      if (error) throw error;
    }
    viewerBrowser = await openBrowser();
    viewer = await signedInPage(viewerBrowser, greta);
    // Her one workspace is selected at once.
    await viewer.getByRole("button", { name: "Vertrieb Nord, Workspace wechseln" }).first().waitFor();
  });

  afterAll(async () => {
    await viewerBrowser?.close();
  });

  it("lists the workspace's tasks and offers no way to create one", async () => {
    await openTasks(viewer);
    // She owns no task: her empty list does not invite her to create one.
    await viewer.getByText("Keine offenen Aufgaben.", { exact: true }).waitFor();
    expect(await viewer.getByText(/Schnellerfassung an/).count()).toBe(0);
    await viewer.getByRole("button", { name: "Alle" }).click();
    for (const title of NORD_TASKS) await viewer.getByRole("row").filter({ hasText: title }).first().waitFor();
    expect(await viewer.getByRole("checkbox", { name: `${NORD_TASKS[0]} erledigen` }).isDisabled()).toBe(true);
    expect(await viewer.getByRole("button", { name: "Neue Aufgabe" }).count()).toBe(0);
    expect(await viewer.getByRole("button", { name: "Neu anlegen" }).count()).toBe(0);

    // "n" opens no create menu; the palette opened afterwards shows that both keys were handled.
    await viewer.getByRole("heading", { name: "Aufgaben" }).first().click();
    await viewer.keyboard.press("n");
    await viewer.keyboard.press("Control+k");
    await viewer.getByPlaceholder("Unternehmen, Kontakte oder Leads suchen …").waitFor();
    expect(await viewer.getByRole("dialog", { name: "Neu anlegen" }).count()).toBe(0);
    await viewer.keyboard.press("Escape");
    await viewer.getByRole("dialog", { name: "Globale Suche" }).waitFor({ state: "detached" });
  });

  it("opens a task without edit, delete or changeable properties", async () => {
    await openTasks(viewer);
    await viewer.getByRole("button", { name: "Alle" }).click();
    await viewer.getByRole("row").filter({ hasText: NORD_TASKS[1] }).first().click();
    await viewer.waitForURL(TASK_URL);
    await viewer.getByRole("heading", { name: NORD_TASKS[1] }).waitFor();
    await viewer.getByRole("group", { name: /^Zuständig/ }).waitFor();
    expect(await viewer.getByRole("checkbox", { name: `${NORD_TASKS[1]} erledigen` }).isDisabled()).toBe(true);
    for (const name of ["Bearbeiten", "Aufgabe löschen", /^Status/, /^Priorität/, /^Fällig/, /^Zuständig/]) {
      expect(await viewer.getByRole("button", { name }).count(), String(name)).toBe(0);
    }
  });

  it("gets no floating create button on a narrow window", async () => {
    await viewer.setViewportSize({ width: 400, height: 800 });
    await viewer.goto(`${env.pageOrigin}/aufgaben`);
    await viewer.getByRole("button", { name: "Alle" }).click();
    await viewer.getByRole("button").filter({ hasText: NORD_TASKS[0] }).first().waitFor();
    expect(await viewer.getByRole("button", { name: "Neu anlegen" }).count()).toBe(0);
  });
});

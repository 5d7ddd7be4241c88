// Notifications end to end against the stand-in: a task handed to anna in another session shows in
// her list and the sidebar badge without a reload; marking one and all read; ben never sees anna's;
// the push preference survives a reload and stays one row however often it is switched; a lead
// handed to anna in another session opens that lead.
import type { SupabaseClient } from "@supabase/supabase-js";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { demoUser, e2eEnv } from "../../support/env";
import { openSignedIn, signedInBackend } from "../../support/signIn";
import { call, createCompanyWithLead } from "../../support/crmRecords";

const env = e2eEnv();
const anna = demoUser(env, "twoWorkspaces");
const ben = demoUser(env, "oneWorkspace");
const hanna = { email: "hanna@demo.rivo", password: env.demoPassword };
const ANNA = "30000000-0000-4000-8000-000000000001";
const NORD = "20000000-0000-4000-8000-000000000001";
const SUED = "20000000-0000-4000-8000-000000000002";
const HANDED_OVER = `Übergabe ${Date.now().toString(36)}`;

let browser: BrowserSession;
let page: Page;
let annaBackend: SupabaseClient;
let hannaBackend: SupabaseClient;

async function chooseWorkspace(p: Page, name: string, shownAs = name) {
  await p.getByRole("button", { name: /, Workspace wechseln$/ }).first().click();
  await p.getByRole("dialog", { name: "Workspace wählen" }).getByText(name, { exact: true }).click();
  await p.getByRole("button", { name: `${shownAs}, Workspace wechseln` }).first().waitFor();
}

async function openNotifications(p: Page) {
  await p.goto(`${env.pageOrigin}/mehr/benachrichtigungen`);
  await p.getByRole("heading", { name: "Benachrichtigungen" }).waitFor();
}

async function unreadInBackend(): Promise<number> {
  const { count, error } = await annaBackend
    .from("notifications")
    .select("id", { count: "exact", head: true })
    .eq("user_id", ANNA)
    .is("read_at", null);
  if (error) throw error;
  return count ?? 0;
}

/** push_enabled of the preferences query in the page's persisted cache. */
function persistedPushEnabled(p: Page): Promise<boolean | null> {
  return p.evaluate(() => {
    const copy = JSON.parse(localStorage.getItem("rivo-query-cache") ?? "null") as {
      clientState?: { queries?: { queryKey: unknown[]; state: { data?: { push_enabled?: boolean } | null } }[] };
    } | null;
    const query = copy?.clientState?.queries?.find((q) => q.queryKey[0] === "notification-preferences");
    return query?.state.data?.push_enabled ?? null;
  });
}

const mehrBadge = (p: Page) => p.getByRole("link", { name: /^Mehr, \d+ ungelesen$/ });

beforeAll(async () => {
  annaBackend = await signedInBackend(env, anna);
  hannaBackend = await signedInBackend(env, hanna);
  browser = await openBrowser();
  page = await openSignedIn(browser, env.pageOrigin, anna);
  await chooseWorkspace(page, "Vertrieb Nord");
});

afterAll(async () => {
  await browser?.close();
});

describe("notifications", () => {
  it("shows a task handed over in another session in the list and the badge without a reload", async () => {
    await openNotifications(page);
    const before = await unreadInBackend();
    await page.getByText(`${before} ungelesen`, { exact: true }).waitFor();
    await page.getByRole("link", { name: `Mehr, ${before} ungelesen` }).waitFor();

    const { error } = await hannaBackend.rpc("create_task", { p_workspace_id: SUED, p_title: HANDED_OVER, p_primary_owner_id: ANNA });
    expect(error).toBeNull();
    const row = page.getByRole("button", { name: "Neue Aufgabe zugewiesen" }).filter({ hasText: HANDED_OVER });
    await row.waitFor({ timeout: 15_000 });
    expect(await row.textContent()).toContain("gerade eben");
    await page.getByRole("link", { name: `Mehr, ${before + 1} ungelesen` }).waitFor();
    await page.getByText(`${before + 1} ungelesen`, { exact: true }).waitFor();
  });

  it("marks one row read at a tap and then all of them", async () => {
    const unread = await unreadInBackend();
    const row = page.getByRole("button", { name: "Neue Aufgabe zugewiesen" }).filter({ hasText: HANDED_OVER });
    await row.click();
    await page.getByText(`${unread - 1} ungelesen`, { exact: true }).waitFor();
    await expect.poll(() => row.getByTestId("unread-dot").count()).toBe(0);
    await expect.poll(unreadInBackend).toBe(unread - 1);
    // A task row opens nothing.
    expect(page.url()).toMatch(/\/mehr\/benachrichtigungen$/);

    await page.getByRole("button", { name: "Alle als gelesen markieren" }).click();
    await page.getByText("Alles gelesen", { exact: true }).waitFor();
    await mehrBadge(page).waitFor({ state: "detached" });
    expect(await page.getByTestId("unread-dot").count()).toBe(0);
    expect(await page.getByRole("button", { name: "Alle als gelesen markieren" }).count()).toBe(0);
    expect(await unreadInBackend()).toBe(0);
  });

  it("keeps anna's notifications from ben", async () => {
    const other = await openBrowser();
    try {
      const benPage = await openSignedIn(other, env.pageOrigin, ben);
      await openNotifications(benPage);
      await benPage.getByText(/ungelesen|Alles gelesen/).first().waitFor();
      expect(await benPage.getByText(HANDED_OVER).count()).toBe(0);
      expect(await benPage.getByText("Willkommen bei RIVO").count()).toBe(0);
    } finally {
      await other.close();
    }
  });

  it("keeps the push preference over a reload and as one row however often it is switched", async () => {
    await openNotifications(page);
    const toggle = page.getByRole("switch", { name: "Push-Benachrichtigungen" });
    await page.getByText("Nur für fällige Nachfassungen und neue Zuweisungen in „Vertrieb Nord“.").waitFor();
    await expect.poll(() => toggle.isEnabled()).toBe(true);
    expect(await toggle.getAttribute("aria-checked")).toBe("false");

    // On, off and on again: the first save inserts, the others update that row.
    await toggle.click();
    await expect.poll(() => toggle.getAttribute("aria-checked")).toBe("true");
    await expect.poll(() => toggle.isEnabled()).toBe(true);
    await toggle.click();
    await expect.poll(() => toggle.getAttribute("aria-checked")).toBe("false");
    await expect.poll(() => toggle.isEnabled()).toBe(true);
    await toggle.click();
    await expect.poll(() => toggle.getAttribute("aria-checked")).toBe("true");

    // The cache's copy in local storage follows within a second; a reload before it would start
    // from the copy before the last save.
    await expect.poll(() => persistedPushEnabled(page)).toBe(true);
    await page.reload();
    await page.getByRole("heading", { name: "Benachrichtigungen" }).waitFor();
    await expect.poll(() => page.getByRole("switch", { name: "Push-Benachrichtigungen" }).getAttribute("aria-checked")).toBe("true");
    const { data, error } = await annaBackend.from("notification_preferences").select("push_enabled").eq("user_id", ANNA).eq("workspace_id", NORD);
    expect(error).toBeNull();
    expect(data).toEqual([{ push_enabled: true }]);
  });

  it("shows the list without the push card under all workspaces", async () => {
    await chooseWorkspace(page, "Alle", "Alle Arbeitsbereiche");
    await openNotifications(page);
    await page.getByText(HANDED_OVER).waitFor();
    expect(await page.getByRole("switch", { name: "Push-Benachrichtigungen" }).count()).toBe(0);
  });

  it("opens the lead of a lead assignment", async () => {
    // Hanna, the owner, hands anna a lead of Vertrieb Süd.
    const { company, leadId } = await createCompanyWithLead(hannaBackend, `Zuweisungsprobe ${Date.now().toString(36)}`, {}, SUED);
    await call(hannaBackend, "assign_lead", { p_lead_id: leadId, p_user_id: ANNA });
    await openNotifications(page);
    const assigned = page.getByRole("button", { name: "Neuer Lead zugewiesen" }).filter({ hasText: company });
    await assigned.click();
    await page.waitForURL(new RegExp(`/crm/lead/${leadId}$`));
    await page.getByRole("heading", { name: company }).waitFor();
  });
});

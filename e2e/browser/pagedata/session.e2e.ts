// The backend layer in Chromium against the stand-in: sign-in, bootstrap, reload, sign-out,
// offline answer.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { demoUser, e2eEnv } from "../../support/env";

const env = e2eEnv();
const HARNESS = `${env.pageOrigin}/e2e/browser/pagedata/harness.html`;
const user = demoUser(env, "twoWorkspaces");

let browser: BrowserSession;
let page: Page;

beforeAll(async () => {
  browser = await openBrowser();
  page = await browser.context.newPage();
});

afterAll(async () => {
  await browser?.close();
});

const text = (testId: string) => page.getByTestId(testId).textContent();

async function waitForText(testId: string, expected: string | RegExp) {
  await page.getByTestId(testId).filter({ hasText: expected }).waitFor({ timeout: 20_000 });
}

async function signIn(email: string, password: string) {
  await page.getByLabel("E-Mail", { exact: true }).fill(email);
  await page.getByLabel("Passwort", { exact: true }).fill(password);
  await page.getByRole("button", { name: "Anmelden" }).click();
}

async function persistedQueryKeys(): Promise<unknown[]> {
  return page.evaluate(() => {
    const copy = localStorage.getItem("rivo-query-cache");
    if (!copy) return [];
    return (JSON.parse(copy).clientState.queries as Array<{ queryKey: unknown }>).map((q) => q.queryKey);
  });
}

describe("session and bootstrap in Chromium", () => {
  it("refuses a wrong password with the German text", async () => {
    await page.goto(HARNESS);
    await waitForText("session", "signed-out");
    await signIn(user.email, `${user.password}-falsch`);
    await waitForText("sign-in-error", "E-Mail-Adresse oder Passwort ist falsch.");
  });

  it("signs in, loads the bootstrap and keeps the session over a reload", async () => {
    await signIn(user.email, user.password);
    await waitForText("session", user.email);
    await waitForText("bootstrap", /^loaded:/);
    expect(await text("members")).toContain(",");
    await waitForText("selection", "ALL");
    expect(await text("crm-read")).toBe("true");

    // The cache copy is written within a second of the bootstrap read.
    await expect.poll(persistedQueryKeys, { timeout: 5_000 }).toContainEqual(["bootstrap", expect.any(String)]);

    await page.reload();
    await waitForText("session", user.email);
    await waitForText("bootstrap", /^loaded:/);
    expect(await text("selection")).toBe("ALL");
  });

  it("answers a database-function call offline without sending it", async () => {
    const sent: string[] = [];
    const onRequest = (request: { url(): string }) => sent.push(request.url());
    page.on("request", onRequest);
    await browser.context.setOffline(true);
    await waitForText("online", "false");
    await page.getByRole("button", { name: "Funktion aufrufen" }).click();
    await waitForText("rpc-answer", "OFFLINE|Keine Internetverbindung. Bearbeiten ist offline nicht möglich.");
    page.off("request", onRequest);
    await browser.context.setOffline(false);
    await waitForText("online", "true");
    expect(sent.filter((url) => url.includes("/rest/v1/rpc/"))).toEqual([]);
  });

  it("sign-out clears the persisted cache, the selection and the stored session", async () => {
    await page.getByRole("button", { name: "Abmelden" }).click();
    await waitForText("session", "signed-out");
    expect(await page.getAttribute("body", "data-route")).toBe("/(auth)/login");
    await expect.poll(persistedQueryKeys, { timeout: 5_000 }).toEqual([]);
    const stored = await page.evaluate(() => ({
      workspace: localStorage.getItem("rivo.workspace"),
      session: Object.keys(localStorage).filter((key) => key.startsWith("sb-")),
    }));
    expect(JSON.parse(stored.workspace ?? "{}")).toEqual({ state: { selectedWorkspaceId: null }, version: 0 });
    expect(stored.session).toEqual([]);

    await page.reload();
    await waitForText("session", "signed-out");
  });
});

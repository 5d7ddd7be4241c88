// The first lead of a workspace that has no pipeline yet: "Neuer Lead" creates it (without a stage)
// and opens it, in a "Vertrieb Süd" of this run's own, so the demo's Süd keeps no pipeline and no lead.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { e2eEnv } from "../../support/env";
import { openSignedIn } from "../../support/signIn";
import { adminSql } from "../../support/privateWorkspace";
import { createPrivateCrm, type PrivateCrm } from "./privateWorkspaces";

const env = e2eEnv();
const tag = `first${Date.now().toString(36)}`;

let browser: BrowserSession;
let crm: PrivateCrm;

beforeAll(async () => {
  crm = createPrivateCrm(env.backendDir, tag);
  browser = await openBrowser();
});

afterAll(async () => {
  await browser?.close();
});

describe("the first lead of a workspace without a pipeline", () => {
  it("is created from 'Neuer Lead' with a new company, opens, and stands in the list without a stage", async () => {
    const page = await openSignedIn(browser, env.pageOrigin, { email: crm.suedOwner.email, password: env.demoPassword });
    await page.goto(`${env.pageOrigin}/crm`);
    await page.getByRole("button", { name: "Vertrieb Süd, Workspace wechseln" }).first().waitFor();
    await page.getByRole("button", { name: "Neuer Lead" }).click();
    const form = page.getByRole("dialog", { name: "Lead anlegen" });
    await form.getByRole("button", { name: "Neues Unternehmen" }).click();
    const company = page.getByRole("dialog", { name: "Unternehmen anlegen" });
    const name = `Erstkunde ${tag} GmbH`;
    await company.getByLabel("Name").fill(name);
    await company.getByRole("button", { name: "Weiter" }).click();
    await form.getByRole("button", { name: `Unternehmen: ${name}` }).waitFor();
    await form.getByRole("button", { name: "Lead anlegen" }).click();
    await Promise.race([
      page.waitForURL(/\/crm\/lead\/[0-9a-f-]{36}$/),
      form.getByRole("alert").waitFor().then(async () => {
        throw new Error(`the form answered: ${await form.getByRole("alert").textContent()}`);
      }),
    ]);
    const leadId = /\/crm\/lead\/([0-9a-f-]{36})$/.exec(page.url())![1]!;
    const stored = adminSql(
      env.backendDir,
      `SELECT l.workspace_id, coalesce(l.pipeline_stage_id::text, 'none'), l.assigned_to, c.name
         FROM public.leads l JOIN public.companies c ON c.id = l.company_id WHERE l.id = '${leadId}'`,
    ).trim();
    expect(stored).toBe(`${crm.suedWorkspaceId}|none|${crm.suedOwner.id}|${name}`);
    await page.getByText(name).first().waitFor();

    // "Alle" lists it, "–" standing for its stage.
    await page.goto(`${env.pageOrigin}/crm`);
    await page.getByRole("button", { name: "Alle" }).click();
    const row = page.locator("[data-table-row]").filter({ hasText: name });
    await row.getByText("–", { exact: true }).first().waitFor();
  });
});

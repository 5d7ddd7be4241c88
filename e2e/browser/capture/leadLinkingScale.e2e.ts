// Quick capture's lead linking in a workspace of its own with 12,000 leads, written straight into the
// lane's database: a capture that names a lead is linked to it wherever it lies among them, and the
// page reads only the leads whose names can occur in the text. A lead whose company was deleted is
// not offered (in a small workspace, where a read of every lead would find it), and a lead deleted
// before the save is refused with its German text.
import { execFileSync } from "node:child_process";
import { randomBytes, randomUUID } from "node:crypto";
import { resolve } from "node:path";
import type { SupabaseClient } from "@supabase/supabase-js";
import type { Locator, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openBrowser, type BrowserSession } from "../../support/browser";
import { scriptCapture } from "../../support/captureScript";
import { e2eEnv } from "../../support/env";
import { signedInBackend, submitSignIn } from "../../support/signIn";

const env = e2eEnv();
const stamp = Date.now().toString(36);
const SCRIPT = resolve(__dirname, "../../../scripts/backend");
const LEADS = 12_000;

function psql(sql: string): string {
  return execFileSync(SCRIPT, ["psql", "-At", "-v", "ON_ERROR_STOP=1", "-c", sql], {
    env: { ...process.env, RIVO_BACKEND_DIR: env.backendDir },
    encoding: "utf8",
    maxBuffer: 16 * 1024 * 1024,
  });
}

const quote = (text: string) => `'${text.replace(/'/g, "''")}'`;

interface LinkingWorkspace {
  email: string;
  /** The lead the test names, with an id that sorts after every other. */
  named: { id: string; company: string };
  /** A won lead whose company was deleted afterwards. */
  ofDeleted: { id: string; company: string };
}

/** An organisation with one admin (the demo password) and a workspace of `leads` leads plus the two above. */
function createWorkspace(tag: string, leads: number): LinkingWorkspace {
  const organizationId = randomUUID();
  const workspaceId = randomUUID();
  const userId = randomUUID();
  const pipelineId = randomUUID();
  const email = `verknuepfung-${tag}@capture.test`;
  const named = { id: `ffffffff-ffff-4fff-bfff-${randomBytes(6).toString("hex")}`, company: `Ostseeblick ${tag} Müller & Söhne GmbH` };
  const ofDeleted = { id: randomUUID(), company: `Kranichhof ${tag} Altbau GmbH` };
  const ws = quote(workspaceId);
  const lead = (id: string, company: string, status: string, companyDeleted: boolean) => `
    WITH company AS (
      INSERT INTO public.companies (workspace_id, name, city, deleted_at)
      VALUES (${ws}, ${quote(company)}, 'Kiel', ${companyDeleted ? "now()" : "NULL"}) RETURNING id)
    INSERT INTO public.leads (id, workspace_id, company_id, pipeline_id, pipeline_stage_id, status, priority, assigned_to, created_by)
      SELECT ${quote(id)}, ${ws}, company.id, ${quote(pipelineId)},
             (SELECT id FROM public.pipeline_stages WHERE pipeline_id = ${quote(pipelineId)} ORDER BY position LIMIT 1),
             ${quote(status)}, 'MEDIUM', ${quote(userId)}, ${quote(userId)}
        FROM company;`;
  psql(`
    INSERT INTO auth.users (id, email, encrypted_password, email_confirmed_at, raw_user_meta_data)
      SELECT ${quote(userId)}, ${quote(email)}, encrypted_password, now(), jsonb_build_object('full_name', 'Vera Verknüpft')
        FROM auth.users WHERE email = 'anna@demo.rivo';
    INSERT INTO public.organizations (id, name) VALUES (${quote(organizationId)}, ${quote(`Verknüpfung ${tag}`)});
    INSERT INTO public.organization_members (organization_id, user_id, role_key) VALUES (${quote(organizationId)}, ${quote(userId)}, 'admin');
    INSERT INTO public.workspaces (id, organization_id, name) VALUES (${ws}, ${quote(organizationId)}, ${quote(`Vertrieb ${tag}`)});
    INSERT INTO public.workspace_members (workspace_id, user_id, role_key) VALUES (${ws}, ${quote(userId)}, 'admin');
    INSERT INTO public.pipelines (id, workspace_id, name, is_default) VALUES (${quote(pipelineId)}, ${ws}, 'Vertriebspipeline', true);
    INSERT INTO public.pipeline_stages (pipeline_id, workspace_id, name, stage_key, position, is_won, is_lost)
      SELECT ${quote(pipelineId)}, ${ws}, s.name, s.stage_key, s.position, s.is_won, s.is_lost FROM crm.default_stages() s;
    INSERT INTO public.companies (workspace_id, name, city)
      SELECT ${ws}, 'Sportverein ' || i || ' e. V.', 'Kiel' FROM generate_series(1, ${leads}) i;
    INSERT INTO public.leads (workspace_id, company_id, pipeline_id, pipeline_stage_id, status, priority, assigned_to, created_by)
      SELECT ${ws}, c.id, ${quote(pipelineId)},
             (SELECT id FROM public.pipeline_stages WHERE pipeline_id = ${quote(pipelineId)} ORDER BY position LIMIT 1),
             'ACTIVE', 'MEDIUM', ${quote(userId)}, ${quote(userId)}
        FROM public.companies c WHERE c.workspace_id = ${ws};
    ${lead(named.id, named.company, "ACTIVE", false)}
    ${lead(ofDeleted.id, ofDeleted.company, "WON", true)}
    ANALYZE public.leads;
    ANALYZE public.companies;
  `);
  return { email, named, ofDeleted };
}

const browsers: BrowserSession[] = [];

beforeAll(async () => {
  await scriptCapture(env, [{ on: "text", contains: stamp, status: 503, json: { error: "AI_RATE_LIMITED" } }]);
});

afterAll(async () => {
  await scriptCapture(env, []);
  await Promise.all(browsers.map((b) => b.close()));
});

/** A browser of its own signed in as the workspace's admin, counting the lead rows the linking reads bring. */
async function signedInPage(workspace: LinkingWorkspace) {
  const browser = await openBrowser();
  browsers.push(browser);
  const page = await browser.context.newPage();
  await page.setViewportSize({ width: 1280, height: 800 });
  const leadRows: number[] = [];
  page.on("response", (response) => {
    const url = new URL(response.url());
    if (url.pathname !== "/rest/v1/leads" || !url.searchParams.has("companies.or")) return;
    void response.json().then((rows: unknown) => leadRows.push(Array.isArray(rows) ? rows.length : 0), () => undefined);
  });
  await page.goto(`${env.pageOrigin}/`);
  await submitSignIn(page, { email: workspace.email, password: env.demoPassword });
  await page.waitForURL(/\/home$/, { timeout: 30_000 });
  return { page, leadRows };
}

/** The preview of a capture of `text` (the page's rules answer, the service is refused) and its one entry's text. */
async function recognise(page: Page, text: string) {
  await page.getByRole("button", { name: /Schnellerfassung/ }).waitFor();
  await page.keyboard.press("Control+j");
  const dialog = page.getByRole("dialog", { name: "Was steht an?" });
  await dialog.getByLabel("Was steht an?").fill(text);
  await dialog.getByRole("button", { name: "Erkennen" }).click();
  const preview = page.getByRole("dialog", { name: "Erkannte Einträge" });
  await preview.getByText("Regeln", { exact: true }).waitFor();
  return { preview, meta: await preview.getByTestId("capture-entry").first().innerText() };
}

async function saveAll(preview: Locator) {
  await preview.getByRole("button", { name: "Alle speichern" }).click();
  await preview.waitFor({ state: "detached", timeout: 30_000 });
}

async function savedTask(backend: SupabaseClient, title: RegExp) {
  const { data, error } = await backend.from("tasks").select("title, lead_id").order("created_at", { ascending: false }).limit(5);
  if (error) throw error;
  return (data as { title: string; lead_id: string | null }[]).find((t) => title.test(t.title));
}

describe("lead linking at scale", () => {
  it(`links a capture to the lead it names among ${LEADS.toLocaleString("en")} leads, reading only a few of them`, async () => {
    const workspace = createWorkspace(`gross-${stamp}`, LEADS);
    const { page, leadRows } = await signedInPage(workspace);
    const { preview, meta } = await recognise(page, `Morgen ${workspace.named.company} anrufen ${stamp}`);
    expect(meta).toContain(`→ ${workspace.named.company}`);
    await saveAll(preview);
    const backend = await signedInBackend(env, { email: workspace.email, password: env.demoPassword });
    expect((await savedTask(backend, new RegExp(stamp)))?.lead_id).toBe(workspace.named.id);
    expect(leadRows.length).toBeGreaterThan(0);
    expect(leadRows.reduce((a, b) => a + b, 0)).toBeLessThan(50);
  });

  it("offers no lead whose company was deleted", async () => {
    const workspace = createWorkspace(`klein-${stamp}`, 3);
    const { page } = await signedInPage(workspace);
    const { preview, meta } = await recognise(page, `Morgen ${workspace.ofDeleted.company} anrufen ${stamp}`);
    expect(meta).not.toContain("→");
    await saveAll(preview);
    const backend = await signedInBackend(env, { email: workspace.email, password: env.demoPassword });
    expect((await savedTask(backend, new RegExp(stamp)))?.lead_id).toBeNull();
  });

  it("tells in German that the lead was deleted between recognising and saving, and saves nothing", async () => {
    const workspace = createWorkspace(`weg-${stamp}`, 3);
    const { page } = await signedInPage(workspace);
    const { preview, meta } = await recognise(page, `Morgen ${workspace.named.company} zurückrufen ${stamp}`);
    expect(meta).toContain(`→ ${workspace.named.company}`);
    psql(`UPDATE public.leads SET deleted_at = now() WHERE id = ${quote(workspace.named.id)}`);
    await preview.getByRole("button", { name: "Alle speichern" }).click();
    await page.getByText("konnte nicht gespeichert werden: Dieser Lead wurde nicht gefunden \u2014 er wurde eventuell bereits entfernt.").waitFor();
    expect(await preview.isVisible()).toBe(true);
    const backend = await signedInBackend(env, { email: workspace.email, password: env.demoPassword });
    expect(await savedTask(backend, new RegExp(stamp))).toBeUndefined();
  });
});

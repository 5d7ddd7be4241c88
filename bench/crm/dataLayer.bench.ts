// What the CRM's data layer adds to a read's round trip: each read through the page's data
// function against the same request sent by plain fetch (same address and headers, the answer
// parsed as JSON), alternating in the same page. Reads: the "Alle" list's page 0 and page 39 of
// 1,000 leads, and a company search over 5,000 companies. Reports the ratio of each round's pair:
// median, minimum and maximum.
import { createClient, type SupabaseClient } from "@supabase/supabase-js";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, it } from "vitest";
import type {} from "../../e2e/browser/crm/harness";
import { openBrowser, type BrowserSession } from "../../e2e/support/browser";
import { benchRounds, figure, printLoad, ratios, shown } from "../lib/figures.mjs";
import { demoUser, e2eEnv } from "../../e2e/support/env";

const env = e2eEnv();
const anna = demoUser(env, "twoWorkspaces");
const NORD = "20000000-0000-4000-8000-000000000001";
const LEADS = 1_000;
const COMPANIES = 5_000;
const ROUNDS = benchRounds(25);

let browser: BrowserSession;
let page: Page;
let backend: SupabaseClient;

async function live(table: "leads" | "companies"): Promise<number> {
  const { count, error } = await backend.from(table).select("id", { count: "exact", head: true }).eq("workspace_id", NORD).is("deleted_at", null);
  if (error) throw error;
  return count ?? 0;
}

async function topUp(wanted: number, table: "leads" | "companies", create: (n: number) => PromiseLike<{ error: unknown }>) {
  const missing = wanted - (await live(table));
  const batch = 32;
  for (let i = 0; i < missing; i += batch) {
    const answers = await Promise.all(Array.from({ length: Math.min(batch, missing - i) }, (_, j) => create(i + j)));
    const failed = answers.find((answer) => answer.error);
    if (failed) throw failed.error;
  }
}

beforeAll(async () => {
  backend = createClient(env.backendUrl, env.backendClientKey, { auth: { persistSession: false, autoRefreshToken: false } });
  const signIn = await backend.auth.signInWithPassword(anna);
  if (signIn.error) throw signIn.error;
  const cities = ["Hamburg", "Kiel", "Lübeck", "Bremen", "Hannover", "Rostock"];
  await topUp(COMPANIES, "companies", (n) =>
    backend.rpc("create_company", { p_workspace_id: NORD, p_name: `Messtechnik ${n} ${cities[n % cities.length]} GmbH`, p_city: cities[n % cities.length] }),
  );
  const { data: company, error } = await backend.from("companies").select("id").eq("workspace_id", NORD).is("deleted_at", null).limit(1).single();
  if (error) throw error;
  await topUp(LEADS, "leads", () => backend.rpc("create_lead", { p_workspace_id: NORD, p_company_id: company.id }));
  browser = await openBrowser();
  page = await browser.context.newPage();
  await page.goto(`${env.pageOrigin}/e2e/browser/crm/harness.html`);
  await page.waitForFunction(() => Boolean(window.crmHarness));
  await page.evaluate(({ email, password }) => window.crmHarness.signIn(email, password), anna);
});

afterAll(async () => {
  await browser?.close();
});

type Read = "page0" | "page39" | "search";

/** Per round, ms of the data function and of plain fetch for the same request, alternating. */
function measure(read: Read, rounds: number): Promise<{ layer: number[]; plain: number[]; rows: number }> {
  return page.evaluate(
    async ({ read, workspaceId, rounds }) => {
      const { crm } = window.crmHarness;
      const run = () => {
        if (read === "search") return crm.fetchCompanies({ workspaceId, page: 0, search: "kiel" });
        return crm.fetchWorkspaceLeads({ workspaceId, page: read === "page0" ? 0 : 39, filters: {} });
      };
      // The request the data function sends, caught once, is what plain fetch sends again.
      const pageFetch = window.fetch;
      let caught: { url: string; headers: Headers } | undefined;
      window.fetch = (input, init) => {
        caught = { url: typeof input === "string" ? input : input instanceof URL ? input.href : input.url, headers: new Headers(init?.headers) };
        return pageFetch(input, init);
      };
      const rows = (await run()).length;
      window.fetch = pageFetch;
      const { url, headers } = caught!;
      const plain = async () => (await pageFetch(url, { headers })).json() as Promise<unknown[]>;
      const layerTimes: number[] = [];
      const plainTimes: number[] = [];
      for (let i = 0; i < 3; i += 1) await Promise.all([run(), plain()]);
      for (let round = 0; round < rounds; round += 1) {
        const first = round % 2 === 0;
        for (const which of first ? ["layer", "plain"] : ["plain", "layer"]) {
          const start = performance.now();
          await (which === "layer" ? run() : plain());
          (which === "layer" ? layerTimes : plainTimes).push(performance.now() - start);
        }
      }
      return { layer: layerTimes, plain: plainTimes, rows };
    },
    { read, workspaceId: NORD, rounds },
  );
}

it("CRM data layer against plain fetch", async () => {
  const cases: { read: Read; title: string }[] = [
    { read: "page0", title: `lead list page 0 of ${LEADS} leads` },
    { read: "page39", title: `lead list page 39 of ${LEADS} leads` },
    { read: "search", title: `company search over ${COMPANIES} companies` },
  ];
  for (const { read, title } of cases) {
    const { layer, plain, rows } = await measure(read, ROUNDS);
    const ratio = ratios(layer, plain.map((ms) => Math.max(ms, 0.1)));
    console.log(
      `${title} (${rows} rows; median, min–max of ${ROUNDS} rounds): data layer ${shown(layer, 1)} ms, plain fetch ${shown(plain, 1)} ms, ratio ${shown(ratio)} (goal ≤ 1.20)`,
    );
    figure(`crm_data_layer_${read}/plain_fetch`, ratio, 1.2);
  }
  printLoad();
});

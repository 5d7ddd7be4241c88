// Every read is bounded: the rows of an embedded relation per parent row, the bytes of an answer and
// the time of each statement. Past a bound the whole read is refused with a code the page
// translates; nothing comes back cut short. Private gateways with small bounds show the edges; the
// suite's gateway, with the defaults, answers the page's largest reads.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { signedIn, authHeaders, url } from './helpers.mjs';
import { ids } from './crm_support.mjs';
import { privateGateway } from './gateways.mjs';
import { warmedUp } from './hostile.mjs';

let viewer;  // greta, the read-only member of Nord
let anna;
before(async () => {
  viewer = (await signedIn('greta@demo.rivo')).session.access_token;
  anna = (await signedIn('anna@demo.rivo')).session.access_token;
});

// The hang guard is no speed target: an unbounded read of the demo data takes many seconds.
async function read(base, path, { token = viewer, headers = {} } = {}) {
  const res = await fetch(`${base}/rest/v1/${path}`, {
    headers: { ...authHeaders(token), ...headers },
    signal: AbortSignal.timeout(60000),
  });
  const body = await res.text();
  return { status: res.status, body, json: body ? JSON.parse(body) : null, range: res.headers.get('content-range') };
}

function assertTooLarge(answer, path) {
  assert.equal(answer.status, 413, `${path}: ${answer.body.slice(0, 200)}`);
  assert.equal(answer.json.code, 'response_too_large', path);
  assert.match(answer.json.message, /^response_too_large: /, path);
  assert.ok(answer.json.details && answer.json.hint, path);
}

test('an embed with more rows for one parent row than allowed is refused whole, a narrower one answers', async (t) => {
  const gateway = await warmedUp(await privateGateway(t, { max_embed_rows: 8 }));
  const pipeline = `pipelines?select=id,pipeline_stages(id)&id=eq.${ids.nordPipeline}`;
  // The demo pipeline has nine stages, seven of them neither won nor lost.
  const cases = [
    { path: pipeline, stages: null },
    { path: `${pipeline}&pipeline_stages.limit=9`, stages: null },
    { path: `${pipeline}&pipeline_stages.limit=8`, stages: 8 },
    { path: `${pipeline}&pipeline_stages.is_won=is.false&pipeline_stages.is_lost=is.false`, stages: 7 },
    { path: `${pipeline}&pipeline_stages.limit=3&pipeline_stages.offset=7`, stages: 2 },
  ];
  for (const { path, stages } of cases) {
    const answer = await read(gateway.base, path);
    if (stages === null) {
      assertTooLarge(answer, path);
      assert.match(answer.json.details, /pipeline_stages has more than 8 rows/);
    } else {
      assert.equal(answer.status, 200, path);
      assert.equal(answer.json[0].pipeline_stages.length, stages, path);
    }
  }
  // A parent's own embed (to one row) is no relation of many rows: fifty leads with their company.
  const leads = await read(gateway.base, `leads?select=id,companies(name)&workspace_id=eq.${ids.nord}&limit=50`);
  assert.equal(leads.status, 200);
  assert.equal(leads.json.length, 50);
});

test('an answer is served up to its byte limit exactly and refused whole one row past it', async (t) => {
  const path = (rows) => `companies?select=id,name,city&workspace_id=eq.${ids.nord}&order=id&limit=${rows}`;
  const fits = await read(url, path(20));
  assert.equal(fits.status, 200);
  const limit = Buffer.byteLength(fits.body);
  const gateway = await warmedUp(await privateGateway(t, { max_response_bytes: limit }));
  const cases = [
    { path: path(20), rows: 20 },
    { path: path(21), rows: null },
    { path: `companies?select=*&workspace_id=eq.${ids.nord}`, rows: null },
    // An embed past the limit is refused although its parent is one row.
    { path: `pipelines?select=id,leads(*)&id=eq.${ids.nordPipeline}`, rows: null },
  ];
  for (const { path: p, rows } of cases) {
    const answer = await read(gateway.base, p);
    if (rows === null) {
      assertTooLarge(answer, p);
    } else {
      assert.equal(answer.status, 200, p);
      assert.equal(answer.body, fits.body, 'the same bytes as without the limit');
      assert.equal(answer.range, `0-${rows - 1}/*`);
    }
  }
  // One object and a count alone are bounded the same way; a count sends no rows.
  const single = await read(gateway.base, `companies?select=*,contacts(*)&id=eq.${ids.hansa}`, {
    headers: { accept: 'application/vnd.pgrst.object+json' },
  });
  assert.equal(single.status, 200);
  const counted = await fetch(`${gateway.base}/rest/v1/companies?select=id&workspace_id=eq.${ids.nord}`, {
    method: 'HEAD',
    headers: { ...authHeaders(viewer), prefer: 'count=exact' },
  });
  assert.equal(counted.status, 200);
  assert.match(counted.headers.get('content-range'), /^\*\/\d{3}$/);
});

test('a statement past its timeout is refused with query_timeout, reads and calls alike', async (t) => {
  const gateway = await warmedUp(await privateGateway(t, {
    read_timeout_ms: 300,
    statement_timeout_ms: 300,
    max_response_bytes: 2 ** 30,
    max_embed_rows: 1000000,
  }));
  const nested = await read(gateway.base, 'lead_activities?select=*,leads(*,lead_activities(*))');
  assert.equal(nested.status, 504, nested.body.slice(0, 200));
  assert.equal(nested.json.code, 'query_timeout');
  assert.match(nested.json.message, /^query_timeout: /);
  const call = (seconds) => fetch(`${gateway.base}/rest/v1/rpc/conformance_sleep`, {
    method: 'POST',
    headers: { ...authHeaders(anna), 'content-type': 'application/json' },
    body: JSON.stringify({ p_seconds: seconds }),
  });
  const slow = await call(5);
  assert.equal(slow.status, 504);
  assert.equal((await slow.json()).code, 'query_timeout');
  assert.equal((await call(0)).status, 204);
  // The timeout belongs to each request's transaction: a short read after it answers as ever.
  const roles = await read(gateway.base, 'roles?select=key');
  assert.equal(roles.status, 200);
});

test("the page's largest reads stay within the default limits", async () => {
  // The CSV export reads leads in pages of 1,000 rows with their company and stage.
  const exportPage = 'leads?select=status,priority,score,potential_value,next_action,next_action_at,assigned_to,'
    + `source_type,created_at,companies(name,city),pipeline_stages(name)&workspace_id=eq.${ids.nord}`
    + '&deleted_at=is.null&order=created_at.asc,id.asc&offset=0&limit=1000';
  const leads = await read(url, exportPage, { token: anna });
  assert.equal(leads.status, 200);
  assert.ok(leads.json.length > 900, `${leads.json.length} leads`);
  // The pipelines with their stages, and a company with all its contacts.
  const pipelines = await read(url, `pipelines?select=*,pipeline_stages(*)&workspace_id=eq.${ids.nord}`, { token: anna });
  assert.equal(pipelines.status, 200);
  assert.equal(pipelines.json[0].pipeline_stages.length, 9);
});

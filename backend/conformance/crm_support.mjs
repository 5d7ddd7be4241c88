// Shared steps of the CRM conformance files: the column lists the page sends, signed-in demo
// users, fresh rows to change, paging through a read, and a consistent view of the demo data while
// other files write.
import assert from 'node:assert/strict';
import { signedIn, ids as baseIds } from './helpers.mjs';
import { adminSql } from './admin.mjs';

export const ids = {
  ...baseIds,
  nordPipeline: '50000000-0000-4000-8000-000000000001',
  foreignPipeline: '50000000-0000-4000-8000-000000000003',
  stage: (position) => `51000000-0000-4000-8000-0000000001${String(position).padStart(2, '0')}`,
  foreignStage: (position) => `51000000-0000-4000-8000-0000000003${String(position).padStart(2, '0')}`,
  hansa: '40000000-0000-4000-8000-000000000001',
  eisbaeren: '40000000-0000-4000-8000-000000000002',
  alpenEvents: '40000000-0000-4000-8000-000000000003',
  fremdArena: '40000000-0000-4000-8000-000000000004',
  deletedCompany: '40000000-0000-4000-8000-000000000015',
  hansaLead: '42000000-0000-4000-8000-000000000001',
  foreignLead: '42000000-0000-4000-8000-000000000031',
  jana: '41000000-0000-4000-8000-000000000001',
  torben: '41000000-0000-4000-8000-000000000002',
  suedContact: '41000000-0000-4000-8000-000000000021',
  foreignContact: '41000000-0000-4000-8000-000000000031',
  deletedContact: '41000000-0000-4000-8000-000000000569',
};

export const PAGE_SIZE = 25;
export const LEAD_LIST = 'id, score, priority, status, next_action, next_action_at, assigned_to, company_id, '
  + 'pipeline_stage_id, created_at, companies(name, city, league), pipeline_stages(name, stage_key)';
export const LEAD_LIST_SEARCHED = LEAD_LIST.replace('companies(', 'companies!inner(');
export const MY_LEADS = 'id, score, priority, status, next_action, next_action_at, assigned_to, company_id, '
  + 'pipeline_stage_id, created_at, company_name, company_city, stage_name, stage_key';
export const LEAD_DETAIL = '*, companies(*), contacts:primary_contact_id(*), pipeline_stages(name, stage_key, is_won, is_lost), pipelines(id, name)';
export const COMPANY_LIST = 'id, name, city, league, company_type, status';
export const CONTACT_LIST = 'id, full_name, job_title, is_decision_maker, do_not_contact, companies(name)';
export const DOCUMENT_LIST = 'id, file_name, mime_type, size_bytes, storage_path, summary, created_at';

// The CRM test company of the suite's fixtures (fixtures.sql), where the tests that write work, so
// that the demo's CRM data stays as seeded for the reads. Its people hold the demo's roles: owner
// (admin and sales in Test Nord, manager in Test Süd), sales and colleague (sales), assistant (no
// crm.read), viewer (read-only), member (in the organization without a workspace).
export const T = {
  org: '10000000-0000-4000-8000-000000000009',
  nord: '20000000-0000-4000-8000-000000000009',
  sued: '20000000-0000-4000-8000-00000000000a',
  pipeline: '50000000-0000-4000-8000-000000000009',
  stage: (position) => `51000000-0000-4000-8000-0000000009${String(position).padStart(2, '0')}`,
  suedCompany: '49000000-0000-4000-8000-000000000001',
  deletedCompany: '49000000-0000-4000-8000-000000000002',
  suedContact: '49100000-0000-4000-8000-000000000001',
  deletedContact: '49100000-0000-4000-8000-000000000002',
  owner: '39000000-0000-4000-8000-000000000001',
  sales: '39000000-0000-4000-8000-000000000002',
  colleague: '39000000-0000-4000-8000-000000000003',
  assistant: '39000000-0000-4000-8000-000000000004',
  viewer: '39000000-0000-4000-8000-000000000005',
  member: '39000000-0000-4000-8000-000000000006',
};
const testPeople = ['owner', 'sales', 'colleague', 'assistant', 'viewer', 'member'];

const clients = new Map();
// One signed-in client per person and file (sign-ins are rate limited per address).
export async function as(who) {
  if (!clients.has(who)) {
    const email = who === 'frieda' ? 'frieda@fremd.rivo' : testPeople.includes(who) ? `${who}@crm.test` : `${who}@demo.rivo`;
    clients.set(who, signedIn(email).then((s) => s.client));
  }
  return clients.get(who);
}

// Calls a database function and returns its data, failing the test on an error.
export async function call(client, fn, params) {
  const { data, error } = await client.rpc(fn, params);
  assert.equal(error, null, `${fn}: ${JSON.stringify(error)}`);
  return data;
}

// The error code a call fails with (the message is the bare code).
export async function failure(client, fn, params) {
  const { data, error } = await client.rpc(fn, params);
  assert.ok(error, `${fn} ${JSON.stringify(params)} succeeded with ${JSON.stringify(data)}`);
  return error.message;
}

let counter = 0;
export const unique = (prefix) => `${prefix} ${process.pid}-${++counter}`;

// A fresh company and lead of Test Nord made by the owner, for tests that change them.
export async function freshLead(extra = {}) {
  const owner = await as('owner');
  const companyId = await call(owner, 'create_company', { p_workspace_id: T.nord, p_name: unique('Testverein'), p_city: 'Kiel' });
  const leadId = await call(owner, 'create_lead', { p_workspace_id: T.nord, p_company_id: companyId, ...extra });
  return { companyId, leadId };
}

export async function readOne(client, table, id, columns = '*') {
  const { data, error } = await client.from(table).select(columns).eq('id', id).single();
  assert.equal(error, null, `${table} ${id}: ${JSON.stringify(error)}`);
  return data;
}

export async function timeline(leadId) {
  const owner = await as('owner');
  const { data, error } = await owner.from('lead_activities').select('*').eq('lead_id', leadId)
    .order('occurred_at', { ascending: false }).order('id');
  assert.equal(error, null);
  return data;
}

// At most a few page reads at a time for the whole file: requests queued longer than the suite's
// short token lifetime would arrive with an expired token.
const slots = { free: 3, waiting: [] };
async function inSlot(work) {
  if (slots.free === 0) await new Promise((resolve) => slots.waiting.push(resolve));
  else slots.free -= 1;
  try {
    return await work();
  } finally {
    const next = slots.waiting.shift();
    if (next) next();
    else slots.free += 1;
  }
}

// Every page of a read, 25 rows each, through the first page that comes back short (as the page's
// lists end). The first page brings the exact count, then the others are read side by side.
export async function allPages(read) {
  const page = (n, options) => inSlot(async () => {
    const { data, error, count } = await read(options).range(n * PAGE_SIZE, n * PAGE_SIZE + PAGE_SIZE - 1);
    assert.equal(error, null, JSON.stringify(error));
    return { data, count };
  });
  const first = await page(0, { count: 'exact' });
  const pages = Math.floor(first.count / PAGE_SIZE) + 1;
  const rest = await Promise.all(Array.from({ length: pages - 1 }, (_, i) => page(i + 1)));
  const all = [first, ...rest].map((p) => p.data);
  all.slice(0, -1).forEach((rows, i) => assert.equal(rows.length, PAGE_SIZE, `page ${i} is full`));
  assert.ok(all.at(-1).length < PAGE_SIZE, 'the last page is short');
  return all.flat();
}

// Rows of an admin query, each line's "|"-separated fields; `column` the first field of each.
export function adminRows(sql) {
  return adminSql(sql).split('\n').filter(Boolean).map((line) => line.split('|'));
}
export const column = (sql) => adminRows(sql).map(([v]) => v);

// Pieces of the reads: Nord's id as SQL, row ids, a search text as the page sends it (literal,
// wrapped in "%"), the live leads of Nord with the list columns, and score descending, nulls last.
export const NORD = `'${baseIds.nord}'`;
export const idsOf = (rows) => rows.map((r) => r.id);
export const contains = (text) => `%${text.replace(/[\\%_]/g, (c) => `\\${c}`)}%`;
export const liveLeads = (client, options) => client.from('leads').select(LEAD_LIST, options)
  .eq('workspace_id', baseIds.nord).is('deleted_at', null);
export const byScore = { ascending: false, nullsFirst: false };

// Runs `check`; when it fails while another test file changed the CRM data of Vertrieb Nord (the
// suite's files run side by side on one instance), it runs again on the new data.
const fingerprintSql = `SELECT concat_ws('/',
  (SELECT count(*) || coalesce(max(updated_at)::text, '') FROM public.leads WHERE workspace_id = '${baseIds.nord}'),
  (SELECT count(*) || coalesce(max(updated_at)::text, '') FROM public.companies WHERE workspace_id = '${baseIds.nord}'),
  (SELECT count(*) || coalesce(max(updated_at)::text, '') FROM public.contacts WHERE workspace_id = '${baseIds.nord}'),
  (SELECT count(*) || coalesce(max(updated_at)::text, '') FROM public.lead_activities WHERE workspace_id = '${baseIds.nord}'))`;
export async function consistently(check) {
  for (let attempt = 1; ; attempt += 1) {
    const before = adminSql(fingerprintSql);
    try {
      return await check();
    } catch (e) {
      if (attempt >= 5 || adminSql(fingerprintSql) === before) throw e;
    }
  }
}

// Row-level security per demo user, the anonymous key, CORS and bad input.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { newClient, signedIn, ids, rawRequest, authHeaders, key } from './helpers.mjs';

// Every row of these is read whole. The CRM's tables and views, thousands of demo rows, are read
// by workspace below.
const tables = ['profiles', 'organizations', 'organization_members', 'workspaces', 'workspace_members', 'roles', 'notifications', 'notification_preferences',
  'permissions', 'role_permissions', 'invitations', 'invitation_workspaces', 'push_tokens', 'tasks', 'calendar_events'];

async function readAll(client) {
  const out = {};
  for (const t of tables) {
    const { data, error } = await client.from(t).select('*');
    assert.equal(error, null, t);
    out[t] = data;
  }
  return out;
}

const own = { org: [ids.org], workspaces: [ids.nord, ids.sued] };
const foreign = { org: [ids.foreignOrg], workspaces: [ids.foreignWorkspace], users: [ids.frieda] };

function assertNothingOf(rowsByTable, forbidden, who) {
  for (const [t, rows] of Object.entries(rowsByTable)) {
    const text = JSON.stringify(rows);
    for (const id of [...forbidden.org, ...forbidden.workspaces, ...(forbidden.users ?? [])]) {
      assert.ok(!text.includes(id), `${who} sees ${id} through ${t}`);
    }
  }
}

test('each demo user sees only rows of the own organization and workspaces', async () => {
  for (const who of ['anna', 'ben', 'clara', 'emil', 'greta', 'lena']) {
    const { client } = await signedIn(`${who}@demo.rivo`);
    const rows = await readAll(client);
    assertNothingOf(rows, foreign, who);
    assert.ok(rows.profiles.some((p) => p.id === ids[who]));
    assert.ok(rows.push_tokens.every((p) => p.user_id === ids[who]));
  }
  const { client: frieda } = await signedIn('frieda@fremd.rivo');
  const rows = await readAll(frieda);
  assertNothingOf(rows, { org: own.org, workspaces: own.workspaces, users: [ids.anna, ids.ben, ids.clara, ids.emil, ids.david, ids.greta, ids.lena] }, 'frieda');
});

// The CRM's rows are read per workspace: only where the user's roles grant crm.read.
const crmTables = ['companies', 'contacts', 'leads', 'pipelines', 'pipeline_stages', 'lead_activities', 'documents',
  'my_leads', 'pipeline_overview', 'lead_source_counts'];
// hanna owns the organization but works only in Süd: owning it opens no other workspace's CRM.
const crmReadable = {
  anna: [ids.nord, ids.sued], ben: [ids.nord], greta: [ids.nord], lena: [ids.nord], emil: [], clara: [],
  hanna: [ids.sued], frieda: [ids.foreignWorkspace],
};

test('CRM rows, views included, show only workspaces where the user may read the CRM', async () => {
  await Promise.all(Object.entries(crmReadable).map(async ([who, workspaces]) => {
    const { client } = await signedIn(who === 'frieda' ? 'frieda@fremd.rivo' : `${who}@demo.rivo`);
    for (const t of crmTables) {
      const { data, error } = await client.from(t).select('workspace_id');
      assert.equal(error, null, `${who} ${t}`);
      const seen = [...new Set(data.map((r) => r.workspace_id))].sort();
      // Frieda's organization may gain workspaces while other tests run; none of the demo's shows.
      const allowed = (w) => workspaces.includes(w) || (who === 'frieda' && ![ids.nord, ids.sued].includes(w));
      assert.ok(seen.every(allowed), `${who} sees ${seen} through ${t}`);
      if (['leads', 'lead_activities'].includes(t)) {
        assert.ok(workspaces.filter((w) => w !== ids.sued).every((w) => seen.includes(w)), `${who} misses rows of ${t}`);
      }
      // Every readable workspace has companies and contacts, Süd's included.
      if (['companies', 'contacts'].includes(t)) {
        assert.ok(workspaces.every((w) => seen.includes(w)), `${who} misses rows of ${t}`);
      }
    }
  }));
});

test('admission states read as the page expects them', async () => {
  const states = {
    clara: { orgs: 1, workspaces: 0 },
    ben: { orgs: 1, workspaces: 1 },
    anna: { orgs: 1, workspaces: 2 },
  };
  for (const [who, want] of Object.entries(states)) {
    const { client } = await signedIn(`${who}@demo.rivo`);
    const om = await client.from('organization_members').select('*').eq('user_id', ids[who]).eq('status', 'active');
    const wm = await client.from('workspace_members').select('workspace_id').eq('user_id', ids[who]).eq('status', 'active');
    assert.equal(om.data.length, want.orgs, who);
    assert.equal(new Set(wm.data.map((r) => r.workspace_id)).size, want.workspaces, who);
  }
  const { client: emil } = await signedIn('emil@demo.rivo');
  const roles = await emil.from('workspace_members').select('role_key').eq('user_id', ids.emil);
  const grants = await emil.from('role_permissions').select('permission_key').in('role_key', roles.data.map((r) => r.role_key));
  assert.ok(!grants.data.some((g) => g.permission_key === 'crm.read'));
  const { client: ben } = await signedIn('ben@demo.rivo');
  const invitations = await ben.from('invitations').select('*');
  assert.deepEqual(invitations.data, [], 'sales may not see invitations');
});

test('the anonymous key reads nothing from any table', async () => {
  const anon = newClient();
  for (const t of tables) {
    const { data, error, status } = await anon.from(t).select('*');
    assert.ok(error && status === 401, `${t}: ${status}`);
    assert.equal(data, null);
  }
});

test('CORS: preflight from the desktop origin, other origins refused, Content-Range exposed', async () => {
  const pre = await rawRequest('OPTIONS', '/rest/v1/roles?select=*', {
    Origin: 'rivo://localhost',
    'Access-Control-Request-Method': 'GET',
    'Access-Control-Request-Headers': 'apikey, authorization, x-client-info, accept-profile, prefer, content-type',
  });
  assert.equal(pre.status, 204);
  assert.equal(pre.headers['access-control-allow-origin'], 'rivo://localhost');
  for (const h of ['apikey', 'authorization', 'x-client-info', 'accept-profile', 'prefer', 'content-type', 'x-supabase-api-version']) {
    assert.ok(pre.headers['access-control-allow-headers'].includes(h), h);
  }
  const get = await rawRequest('GET', '/rest/v1/roles?select=key', { ...authHeaders(), Origin: 'http://localhost:5173' });
  assert.equal(get.headers['access-control-allow-origin'], 'http://localhost:5173');
  assert.match(get.headers['access-control-expose-headers'], /Content-Range/);
  const evil = await rawRequest('OPTIONS', '/rest/v1/roles', { Origin: 'https://evil.example', 'Access-Control-Request-Method': 'GET' });
  assert.equal(evil.status, 403);
  assert.equal(evil.headers['access-control-allow-origin'], undefined);
  const evilGet = await rawRequest('GET', '/rest/v1/roles', { ...authHeaders(), Origin: 'https://evil.example' });
  assert.equal(evilGet.headers['access-control-allow-origin'], undefined);
});

test('bad input gets a clear 4xx and the gateway keeps serving', async () => {
  const { session } = await signedIn('anna@demo.rivo');
  const h = authHeaders(session.access_token);
  const cases = [
    ['/rest/v1/roles?key=eqadmin', 400, 'PGRST100'],
    ['/rest/v1/roles?key=xx.admin', 400, 'PGRST100'],
    ['/rest/v1/roles?or=(key.eq.a', 400, 'PGRST100'],
    ['/rest/v1/roles?key=in.(a', 400, 'PGRST100'],
    ['/rest/v1/roles?select=key,(', 400, 'PGRST100'],
    ['/rest/v1/roles?order=key.sideways', 400, 'PGRST100'],
    ['/rest/v1/roles?limit=-5', 400, 'PGRST100'],
    ['/rest/v1/roles?key=eq.%zz', 400, 'PGRST100'],
    ['/rest/v1/roles?nope=eq.1', 400, '42703'],
    ['/rest/v1/roles?select=key;drop', 400, 'PGRST100'],
    ['/rest/v1/pg_catalog.pg_roles', 404, 'PGRST205'],
    ['/rest/v1/rivo_meta.migrations', 404, 'PGRST205'],
  ];
  for (const [path, status, code] of cases) {
    const res = await rawRequest('GET', path, h);
    assert.equal(res.status, status, path);
    assert.equal(JSON.parse(res.body).code, code, path);
  }
  const noKey = await rawRequest('GET', '/rest/v1/roles', { Authorization: `Bearer ${key}` });
  assert.equal(noKey.status, 401);
  // Changed in its last character, whatever that character is.
  const otherKey = key.slice(0, -1) + (key.endsWith('x') ? 'y' : 'x');
  const wrongKey = await rawRequest('GET', '/rest/v1/roles', { apikey: otherKey });
  assert.equal(wrongKey.status, 401);
  const signature = session.access_token.slice(-2);
  const forgedToken = session.access_token.slice(0, -2) + (signature === 'xx' ? 'yy' : 'xx');
  for (const token of ['garbage', 'a.b.c', forgedToken]) {
    const res = await rawRequest('GET', '/rest/v1/roles', authHeaders(token));
    assert.equal(res.status, 401, token);
    assert.equal(JSON.parse(res.body).code, 'PGRST301');
  }
  const forged = await rawRequest('GET', '/auth/v1/user', authHeaders('garbage'));
  assert.equal(forged.status, 403);
  const huge = await rawRequest('POST', '/rest/v1/rpc/accept_invitation', { ...h, 'content-type': 'application/json' },
    JSON.stringify({ _token: 'x'.repeat(2 * 1024 * 1024) }));
  assert.equal(huge.status, 413);
  const notJson = await rawRequest('POST', '/rest/v1/rpc/accept_invitation', { ...h, 'content-type': 'application/json' }, '{"_token":');
  assert.equal(notJson.status, 400);
  const authNotJson = await rawRequest('POST', '/auth/v1/token?grant_type=password', { ...authHeaders(), 'content-type': 'application/json' }, '[1');
  assert.equal(authNotJson.status, 400);
  // Inserts that name no column are refused before the database, as an empty list of rows is.
  for (const [table, body] of [['tasks', '{}'], ['tasks', '[{}]'], ['tasks', '[]'], ['notification_preferences', '[{},{}]']]) {
    const res = await rawRequest('POST', `/rest/v1/${table}`, { ...h, 'content-type': 'application/json' }, body);
    assert.equal(res.status, 400, `${table} ${body}`);
    assert.equal(JSON.parse(res.body).code, 'PGRST102', `${table} ${body}: ${res.body}`);
  }
  const health = await rawRequest('GET', '/health', {});
  assert.equal(health.status, 200);
  const still = await rawRequest('GET', '/rest/v1/roles?select=key', h);
  assert.equal(still.status, 200);
});

test('a push token registered by one user is never moved to another', async () => {
  const { client: anna } = await signedIn('anna@demo.rivo');
  const { client: frieda } = await signedIn('frieda@fremd.rivo');
  const token = `device-${process.pid}-${Date.now()}`;
  const first = await anna.rpc('register_push_token', { p_token: token, p_platform: 'web' });
  assert.equal(first.error, null);
  const again = await anna.rpc('register_push_token', { p_token: token, p_platform: 'web', p_device_id: 'laptop' });
  assert.deepEqual([again.error, again.data], [null, first.data], 'the owner refreshes her own registration');
  const taken = await frieda.rpc('register_push_token', { p_token: token, p_platform: 'web' });
  assert.match(taken.error?.message ?? '', /push_token_in_use/);
  const kept = await anna.from('push_tokens').select('user_id, device_id').eq('token', token);
  assert.deepEqual(kept.data, [{ user_id: ids.anna, device_id: 'laptop' }]);
  const seen = await frieda.from('push_tokens').select('token').eq('token', token);
  assert.deepEqual(seen.data, []);
  await anna.rpc('unregister_push_token', { p_token: token });
});

test('bad bytes in names and values are refused with a 400 that names no internals', async () => {
  const { session } = await signedIn('anna@demo.rivo');
  const h = authHeaders(session.access_token);
  const cases = [
    // [path, extra headers, what]
    ['/rest/v1/roles?select=%FF', {}, 'invalid UTF-8 in a name'],
    ['/rest/v1/roles?key=eq.%C3%28', {}, 'invalid UTF-8 in a value'],
    ['/rest/v1/roles?select=key&key=eq.admin%00xyz', {}, 'a NUL in a value'],
    ['/rest/v1/roles?select=key', { Range: '0-9223372036854775807' }, 'a range whose length overflows'],
    ['/rest/v1/roles?select=key', { Range: '0-99999999999999999999' }, 'a range past the largest row number'],
  ];
  for (const [path, extra, what] of cases) {
    const res = await rawRequest('GET', path, { ...h, ...extra });
    assert.equal(res.status, 400, what);
    assert.doesNotMatch(res.body, /port|127\.0\.0\.1|libpq|server/i, what);
  }
  const nul = await rawRequest('POST', '/rest/v1/rpc/conformance_echo', { ...h, 'content-type': 'application/json' },
    JSON.stringify({ p_text: 'vorher\u0000nachher' }));
  assert.equal(nul.status, 400, 'a NUL in an argument');
  const still = await rawRequest('GET', '/rest/v1/roles?select=key', h);
  assert.equal(still.status, 200);
});

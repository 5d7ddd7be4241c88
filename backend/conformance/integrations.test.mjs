// The organization's connections to outside accounts: what members read (never a token, never
// another organization's row) and who may disconnect which connection.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { signedIn, ids } from './helpers.mjs';
import { adminSql } from './admin.mjs';

const COLUMNS = ['connected_at', 'deleted_at', 'external_email', 'id', 'integration_type', 'last_error_code',
  'organization_id', 'provider', 'status'];
const demoRow = (n) => `70000000-0000-4000-8000-00000000000${n}`;

// A live connection of the organization with a token, made for one test so demo rows stay as seeded.
function connection(org = ids.org) {
  const id = randomUUID();
  adminSql(`INSERT INTO public.integration_connections (id, organization_id, provider, integration_type, status)
              VALUES ('${id}', '${org}', 'google', 'calendar', 'active');
            INSERT INTO integrations_private.connection_tokens (connection_id, access_token, refresh_token)
              VALUES ('${id}', 'secret-access', 'secret-refresh');`);
  return id;
}
const stored = (id) => adminSql(`SELECT c.status, c.deleted_at IS NOT NULL, count(t.connection_id)
  FROM public.integration_connections c LEFT JOIN integrations_private.connection_tokens t ON t.connection_id = c.id
  WHERE c.id = '${id}' GROUP BY 1, 2;`).trim();

let anna, ben, greta, frieda, clara;
before(async () => {
  [anna, ben, greta, frieda, clara] = (await Promise.all(
    ['anna@demo.rivo', 'ben@demo.rivo', 'greta@demo.rivo', 'frieda@fremd.rivo', 'clara@demo.rivo'].map((e) => signedIn(e)),
  )).map((s) => s.client);
});

test('members read the live connections of their own organization with the listed columns only', async () => {
  for (const client of [anna, ben, greta, clara]) {
    const { data, error } = await client.from('integration_connections').select('*')
      .eq('organization_id', ids.org).is('deleted_at', null).in('id', [1, 2, 3, 4, 5, 6, 7].map(demoRow))
      .order('connected_at', { ascending: false });
    assert.equal(error, null);
    assert.deepEqual(data.map((r) => r.id), [1, 2, 3, 4, 5].map(demoRow));
    assert.deepEqual(Object.keys(data[0]).sort(), COLUMNS);
    assert.deepEqual(data.map((r) => [r.provider, r.status, r.last_error_code]), [
      ['google', 'active', null], ['microsoft', 'ACTIVE', 'token_refresh_failed'], ['google', 'expired', null],
      ['microsoft', 'pending', null], ['hubspot', 'revoked', null]]);
  }
  const { data: foreign } = await frieda.from('integration_connections').select('id');
  assert.ok(foreign.length >= 1);
  assert.ok(foreign.every((r) => r.id !== demoRow(1)), 'another organization reads no demo row');
  const { data: fromDemo } = await anna.from('integration_connections').select('id').eq('id', demoRow(7));
  assert.deepEqual(fromDemo, []);
});

test('no client reaches the tokens', async () => {
  const { error: column } = await anna.from('integration_connections').select('access_token');
  assert.ok(column, 'a token column is not there to be read');
  const { error: table } = await anna.schema('integrations_private').from('connection_tokens').select('*');
  assert.ok(table, 'the private schema is not served');
});

test('an administrator disconnects: the row leaves the list and its tokens are deleted', async () => {
  const id = connection();
  const { error } = await anna.rpc('disconnect_integration', { p_connection_id: id });
  assert.equal(error, null, JSON.stringify(error));
  assert.equal(stored(id), 'disconnected|t|0');
  const { data } = await anna.from('integration_connections').select('id').eq('id', id).is('deleted_at', null);
  assert.deepEqual(data, []);
  const again = await anna.rpc('disconnect_integration', { p_connection_id: id });
  assert.match(again.error?.message ?? '', /integration_not_found/);
});

test('disconnecting is refused without the right, across organizations and for unknown ids', async () => {
  const own = connection();
  const foreign = connection(ids.foreignOrg);
  const cases = [
    { who: 'ben (sales)', client: () => ben, id: own, code: /permission_denied/ },
    { who: 'greta (viewer)', client: () => greta, id: own, code: /permission_denied/ },
    { who: 'anna, another organization', client: () => anna, id: foreign, code: /integration_not_found/ },
    { who: 'frieda, the demo organization', client: () => frieda, id: own, code: /integration_not_found/ },
    { who: 'anna, unknown id', client: () => anna, id: randomUUID(), code: /integration_not_found/ },
  ];
  for (const c of cases) {
    const { error } = await c.client().rpc('disconnect_integration', { p_connection_id: c.id });
    assert.match(error?.message ?? '', c.code, c.who);
  }
  assert.equal(stored(own), 'active|f|1');
  assert.equal(stored(foreign), 'active|f|1');
});

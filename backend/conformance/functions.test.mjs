// Database functions: named arguments, defaults, nulls, results and raised errors.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { signedIn, newClient, ids } from './helpers.mjs';

let anna;
before(async () => {
  ({ client: anna } = await signedIn('anna@demo.rivo'));
});

// conformance_echo and conformance_fail are created by the suite script for these tests only.
test('absent arguments take their SQL defaults, explicit null stays null, json keeps key order', async () => {
  const given = await anna.rpc('conformance_echo', { p_text: 'a', p_number: null, p_list: ['x', 'y,z'] });
  assert.equal(given.error, null);
  assert.deepEqual(given.data, { text: 'a', number: null, list: ['x', 'y,z'], z_last: 1, a_after: 2 });
  assert.deepEqual(Object.keys(given.data), ['text', 'number', 'list', 'z_last', 'a_after']);
  const defaults = await anna.rpc('conformance_echo', { p_text: 'b' });
  assert.deepEqual(defaults.data, { text: 'b', number: 42, list: null, z_last: 1, a_after: 2 });
});

test('raised exceptions arrive as code, message, details, hint', async () => {
  const failed = await anna.rpc('conformance_fail', { p_code: 'not_authenticated' });
  assert.equal(failed.status, 400);
  assert.equal(failed.error.code, 'P0001');
  assert.equal(failed.error.message, 'not_authenticated');
  assert.equal(failed.error.details, 'more');
  assert.equal(failed.error.hint, 'try again');
  const unknown = await anna.rpc('no_such_function', {});
  assert.equal(unknown.status, 404);
  assert.equal(unknown.error.code, 'PGRST202');
  const wrongName = await anna.rpc('conformance_echo', { p_text: 'a', p_nope: 1 });
  assert.equal(wrongName.error.code, 'PGRST202');
  const missing = await anna.rpc('conformance_echo', {});
  assert.equal(missing.error.code, 'PGRST202');
});

test('void functions answer with no data', async () => {
  const { data, error, status } = await anna.rpc('unregister_push_token', { p_token: 'demo-push-anna' });
  assert.deepEqual([data, error], [null, null]);
  assert.ok(status === 204 || status === 200);
  const left = await anna.from('push_tokens').select('token');
  assert.deepEqual(left.data, []);
});

test('the anonymous key may call no function', async () => {
  const anon = newClient();
  const res = await anon.rpc('accept_invitation', { _token: 'DEMO-INVITE-DAVID' });
  assert.equal(res.status, 401);
  assert.equal(res.error.code, '42501');
});

test('accept_invitation answers every refusal with its code and redeems the pending one once; another address\'s code reads as unknown', async () => {
  const { client: david } = await signedIn('david@demo.rivo');
  const { client: clara } = await signedIn('clara@demo.rivo');
  const { client: ben } = await signedIn('ben@demo.rivo');
  const cases = [
    [david, 'NO-SUCH-CODE', 'invitation_not_found'],
    [david, 'DEMO-INVITE-EXPIRED', 'invitation_expired'],
    [david, 'DEMO-INVITE-REVOKED', 'invitation_revoked'],
    [ben, 'DEMO-INVITE-USED', 'invitation_accepted'],
    // Codes of another address, in every state, answer exactly as a code that does not exist.
    [clara, 'DEMO-INVITE-DAVID', 'invitation_not_found'],
    [clara, 'DEMO-INVITE-EXPIRED', 'invitation_not_found'],
    [clara, 'DEMO-INVITE-REVOKED', 'invitation_not_found'],
    [david, 'DEMO-INVITE-USED', 'invitation_not_found'],
  ];
  for (const [client, token, code] of cases) {
    const res = await client.rpc('accept_invitation', { _token: token });
    assert.equal(res.error, null, token);
    assert.deepEqual(res.data, { ok: false, error: code }, token);
  }
  const before = await david.from('organization_members').select('*');
  assert.deepEqual(before.data, []);
  const accepted = await david.rpc('accept_invitation', { _token: ' DEMO-INVITE-DAVID ' });
  assert.equal(accepted.data.ok, true);
  const org = await david.from('organization_members').select('organization_id, status').eq('user_id', ids.david);
  assert.deepEqual(org.data, [{ organization_id: ids.org, status: 'active' }]);
  const ws = await david.from('workspace_members').select('workspace_id, role_key').eq('user_id', ids.david);
  assert.deepEqual(ws.data, [{ workspace_id: ids.sued, role_key: 'sales' }]);
  const again = await david.rpc('accept_invitation', { _token: 'DEMO-INVITE-DAVID' });
  assert.deepEqual(again.data, { ok: false, error: 'invitation_accepted' });
});

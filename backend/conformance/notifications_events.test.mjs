// Notifications the backend writes on assignments, the push preference written as an upsert, and
// that nobody reaches another user's notifications, whatever they name.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { signedIn, ids } from './helpers.mjs';
import { T } from './crm_support.mjs';

async function call(client, fn, params) {
  const { data, error } = await client.rpc(fn, params);
  assert.equal(error, null, `${fn}: ${error?.message}`);
  return data;
}

async function notesAbout(client, entityId) {
  const { data, error } = await client.from('notifications').select('*').eq('entity_id', entityId).order('created_at');
  assert.equal(error, null);
  return data.map((n) => [n.user_id, n.workspace_id, n.title, n.body, n.entity_type, n.read_at]);
}

test('handing a task or a lead to someone else tells them; taking it oneself tells nobody', async () => {
  const { client: owner } = await signedIn('owner@crm.test');
  const { client: colleague } = await signedIn('colleague@crm.test');

  const task = await call(owner, 'create_task', { p_workspace_id: T.nord, p_title: 'Rückruf Vereinsheim', p_primary_owner_id: T.colleague });
  const told = [T.colleague, T.nord, 'Neue Aufgabe zugewiesen', 'Olivia Ostermann hat dir „Rückruf Vereinsheim“ zugewiesen.', 'task', null];
  assert.deepEqual(await notesAbout(colleague, task), [told]);
  assert.deepEqual(await notesAbout(owner, task), [], 'the one who assigned hears nothing and sees no one else’s');
  await call(owner, 'set_task_primary_owner', { p_task_id: task, p_user_id: T.colleague });
  await call(owner, 'set_task_primary_owner', { p_task_id: task, p_user_id: T.owner });
  assert.deepEqual(await notesAbout(owner, task), [], 'taking it oneself');
  await call(owner, 'set_task_primary_owner', { p_task_id: task, p_user_id: T.colleague });
  assert.equal((await notesAbout(colleague, task)).length, 2, 'handed over again: told again');
  const own = await call(colleague, 'create_task', { p_workspace_id: T.nord, p_title: 'Eigene Aufgabe' });
  assert.deepEqual(await notesAbout(colleague, own), []);

  const company = await call(owner, 'create_company', { p_workspace_id: T.nord, p_name: 'SV Zuweisung 04' });
  const lead = await call(owner, 'create_lead', { p_workspace_id: T.nord, p_company_id: company });
  const bare = await call(owner, 'create_lead', { p_workspace_id: T.nord });
  await call(owner, 'assign_lead', { p_lead_id: lead, p_user_id: T.colleague });
  await call(owner, 'assign_lead', { p_lead_id: bare, p_user_id: T.colleague });
  await call(colleague, 'assign_lead', { p_lead_id: bare, p_user_id: T.colleague });
  assert.deepEqual(await notesAbout(colleague, lead),
    [[T.colleague, T.nord, 'Neuer Lead zugewiesen', 'Olivia Ostermann hat dir den Lead „SV Zuweisung 04“ zugewiesen.', 'lead', null]]);
  assert.deepEqual(await notesAbout(colleague, bare),
    [[T.colleague, T.nord, 'Neuer Lead zugewiesen', 'Olivia Ostermann hat dir einen Lead zugewiesen.', 'lead', null]]);
  await call(owner, 'assign_lead', { p_lead_id: lead, p_user_id: T.owner });
  assert.deepEqual(await notesAbout(owner, lead), []);
});

test('the push preference written as an upsert on user and workspace stays one row', async () => {
  const { client: lena } = await signedIn('lena@demo.rivo');
  const pair = { user_id: ids.lena, workspace_id: ids.nord };
  const upsert = (values, options = {}) =>
    lena.from('notification_preferences').upsert(values, { onConflict: 'user_id,workspace_id', ...options });
  const rows = async () => (await lena.from('notification_preferences').select('push_enabled').eq('user_id', ids.lena)).data;

  const [a, b] = await Promise.all([upsert({ ...pair, push_enabled: true }), upsert({ ...pair, push_enabled: true })]);
  assert.deepEqual([a.error, b.error], [null, null]);
  assert.deepEqual(await rows(), [{ push_enabled: true }]);
  assert.equal((await upsert({ ...pair, push_enabled: false })).error, null);
  assert.deepEqual(await rows(), [{ push_enabled: false }]);
  assert.equal((await upsert({ ...pair, push_enabled: true }, { ignoreDuplicates: true })).error, null);
  assert.deepEqual(await rows(), [{ push_enabled: false }], 'ignoring duplicates keeps the row');
  const returned = await upsert({ ...pair, push_enabled: true }).select().single();
  assert.deepEqual([returned.error, returned.data.push_enabled, returned.data.user_id], [null, true, ids.lena]);

  const refused = [
    [{ user_id: ids.ben, workspace_id: ids.nord, push_enabled: true }, {}, '42501'],
    [{ ...pair, workspace_id: ids.foreignWorkspace, push_enabled: true }, {}, '42501'],
    [{ ...pair, push_enabled: true }, { onConflict: 'nope' }, '42703'],
    [{ ...pair, push_enabled: true }, { onConflict: 'user_id,' }, '42703'],
    // Merging on the row id would rewrite the pair, which nobody may change.
    [{ ...pair, push_enabled: true }, { onConflict: 'id' }, '42501'],
  ];
  for (const [values, options, code] of refused) {
    const { error } = await upsert(values, options);
    assert.equal(error?.code, code, JSON.stringify([values, options]));
  }
  assert.deepEqual(await rows(), [{ push_enabled: true }]);
});

test('another user’s notifications stay out of reach whatever the request names', async () => {
  const { client: anna } = await signedIn('anna@demo.rivo');
  const { client: frieda } = await signedIn('frieda@fremd.rivo');
  const id = await call(anna, 'conformance_notify', { p_user_id: ids.anna, p_title: 'Nur für Anna' });

  const named = await frieda.from('notifications').select('*').eq('user_id', ids.anna);
  assert.deepEqual([named.error, named.data], [null, []]);
  const byId = await frieda.from('notifications').select('*').eq('id', id);
  assert.deepEqual(byId.data, []);
  const counted = await frieda.from('notifications').select('id', { count: 'exact', head: true }).eq('user_id', ids.anna);
  assert.equal(counted.count, 0);
  const all = await frieda.from('notifications').select('user_id');
  assert.ok(all.data.every((n) => n.user_id === ids.frieda));

  const marked = await frieda.rpc('mark_notification_read', { p_notification_id: id });
  assert.equal(marked.error.message, 'notification_not_found');
  assert.equal((await frieda.rpc('mark_all_notifications_read', {})).error, null);
  const direct = await frieda.from('notifications').update({ read_at: new Date().toISOString() }).eq('id', id);
  assert.ok(direct.error, 'no direct writes');
  const stillUnread = await anna.from('notifications').select('read_at').eq('id', id).single();
  assert.equal(stillUnread.data.read_at, null);
});

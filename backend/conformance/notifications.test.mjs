// Notifications, their unread count and marking, and the directly written push preference.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { signedIn, ids } from './helpers.mjs';

test('list, unread count, mark one and all read', async () => {
  const { client } = await signedIn('ben@demo.rivo');
  const list = await client.from('notifications').select('*').eq('user_id', ids.ben).order('created_at', { ascending: false }).range(0, 24);
  assert.equal(list.error, null);
  assert.ok(list.data.length >= 1 && list.data.every((n) => n.user_id === ids.ben));
  assert.deepEqual(Object.keys(list.data[0]).sort(),
    ['body', 'created_at', 'entity_id', 'entity_type', 'id', 'read_at', 'title', 'user_id', 'workspace_id']);
  const count = async () => (await client.from('notifications').select('id', { count: 'exact', head: true }).eq('user_id', ids.ben).is('read_at', null)).count;
  const before = await count();
  assert.ok(before >= 1);
  const one = await client.rpc('mark_notification_read', { p_notification_id: list.data[0].id });
  assert.equal(one.error, null);
  assert.equal(await count(), before - 1);
  const all = await client.rpc('mark_all_notifications_read', {});
  assert.equal(all.error, null);
  assert.equal(await count(), 0);
  const foreign = await client.rpc('mark_notification_read', { p_notification_id: '00000000-0000-4000-8000-000000000000' });
  assert.equal(foreign.error.message, 'notification_not_found');
});

test('push preference: insert once per workspace, update by id, only for oneself', async () => {
  const { client } = await signedIn('anna@demo.rivo');
  const read = () => client.from('notification_preferences').select('*').eq('user_id', ids.anna).eq('workspace_id', ids.sued).maybeSingle();
  assert.equal((await read()).data, null);
  const inserted = await client.from('notification_preferences').insert({ user_id: ids.anna, workspace_id: ids.sued, push_enabled: true });
  assert.equal(inserted.error, null);
  assert.equal(inserted.status, 201);
  const row = (await read()).data;
  assert.equal(row.push_enabled, true);
  const twice = await client.from('notification_preferences').insert({ user_id: ids.anna, workspace_id: ids.sued, push_enabled: false });
  assert.equal(twice.error.code, '23505');
  const updated = await client.from('notification_preferences').update({ push_enabled: false }).eq('id', row.id);
  assert.equal(updated.error, null);
  assert.equal((await read()).data.push_enabled, false);
  const withRow = await client.from('notification_preferences').update({ push_enabled: true }).eq('id', row.id).select().single();
  assert.equal(withRow.data.push_enabled, true);
  const forSomeoneElse = await client.from('notification_preferences').insert({ user_id: ids.ben, workspace_id: ids.nord, push_enabled: true });
  assert.equal(forSomeoneElse.error.code, '42501');
  const foreignWorkspace = await client.from('notification_preferences').insert({ user_id: ids.anna, workspace_id: ids.foreignWorkspace, push_enabled: true });
  assert.equal(foreignWorkspace.error.code, '42501');
  const otherColumn = await client.from('notification_preferences').update({ user_id: ids.ben }).eq('id', row.id);
  assert.equal(otherColumn.error.code, '42501');
  const unknownColumn = await client.from('notification_preferences').update({ nope: 1 }).eq('id', row.id);
  assert.equal(unknownColumn.error.code, 'PGRST204');
  const notWritable = await client.from('roles').insert({ key: 'x', label: 'x', rank: 1 });
  assert.equal(notWritable.error.code, '42501');
});

test('push token registration and release', async () => {
  const { client } = await signedIn('clara@demo.rivo');
  const reg = await client.rpc('register_push_token', { p_token: 'clara-device', p_platform: 'web', p_provider: 'test' });
  assert.equal(reg.error, null);
  assert.match(reg.data, /^[0-9a-f-]{36}$/);
  assert.deepEqual((await client.from('push_tokens').select('token, platform, device_id')).data, [{ token: 'clara-device', platform: 'web', device_id: null }]);
  await client.rpc('unregister_push_token', { p_token: 'clara-device' });
  assert.deepEqual((await client.from('push_tokens').select('token')).data, []);
});

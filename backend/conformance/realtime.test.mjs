// Change feeds: a channel on one table with an equality filter hears the matching changes it may read.
// "Nothing arrived" is decided by a sentinel: changes are sent in commit order on each connection, so
// once a later change (or a heartbeat reply after it) has arrived, an earlier one would have too.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { signedIn, ids, url, key, waitFor, rawJoin as rawJoinAt, heard } from './helpers.mjs';
import { privateGateway } from './gateways.mjs';

const rawJoin = (token, topic, filter) => rawJoinAt(url, token, topic, filter);
const changesOf = (messages) => messages.filter((m) => m.event === 'postgres_changes');

function subscribe(client, name, filter, events) {
  return new Promise((resolve, reject) => {
    const channel = client
      .channel(name)
      .on('postgres_changes', { event: '*', schema: 'public', table: 'notifications', filter }, (payload) => events.push(payload))
      .subscribe((status, err) => {
        if (status === 'SUBSCRIBED') resolve(channel);
        if (status === 'CHANNEL_ERROR' || status === 'TIMED_OUT') {
          client.removeChannel(channel);
          reject(err ?? new Error(status));
        }
      });
  });
}

async function notify(client, userId, title = 'Test') {
  const { data, error } = await client.rpc('conformance_notify', { p_user_id: userId, p_title: title });
  assert.equal(error, null);
  return data;
}

test('own notification changes arrive; a filter naming another user is refused; row checks keep others out', async () => {
  const { client: ben } = await signedIn('ben@demo.rivo');
  const { client: frieda, session: friedaSession } = await signedIn('frieda@fremd.rivo');
  const benEvents = [];
  const benChannel = await subscribe(ben, 'notifications-ben-1', `user_id=eq.${ids.ben}`, benEvents);
  // Frieda asks for Ben's rows by name: refused at the join.
  await assert.rejects(subscribe(frieda, 'notifications-spy-1', `user_id=eq.${ids.ben}`, []));
  // Unfiltered she may join, but hears only rows she may read.
  const spy = await rawJoin(friedaSession.access_token, 'realtime:spy-all-1');

  const list = await ben.from('notifications').select('id').eq('user_id', ids.ben);
  const marked = await ben.rpc('mark_notification_read', { p_notification_id: list.data[0].id });
  assert.equal(marked.error, null);
  assert.ok(await waitFor(() => benEvents.length > 0), 'the update reaches the owner');
  assert.equal(benEvents[0].eventType, 'UPDATE');
  assert.equal(benEvents[0].table, 'notifications');
  assert.equal(benEvents[0].new.id, list.data[0].id);
  const own = await notify(frieda, ids.frieda, 'Sentinel');
  assert.ok(await waitFor(() => heard(spy, own)), 'the spy hears her own row');
  assert.ok(!heard(spy, list.data[0].id), 'but nothing of Ben');

  await ben.removeChannel(benChannel);
  spy.ws.close();
});

test('joins: unknown tables, other workspaces, ended sessions and connections without the key are refused', async () => {
  const { client } = await signedIn('ben@demo.rivo');
  await assert.rejects(new Promise((resolve, reject) => {
    const channel = client
      .channel('bad-1')
      .on('postgres_changes', { event: '*', schema: 'public', table: 'no_such_table' }, () => {})
      .subscribe((status) => {
        if (status === 'SUBSCRIBED') resolve();
        if (status === 'CHANNEL_ERROR') {
          client.removeChannel(channel);
          reject(new Error(status));
        }
      });
  }));
  const { session: ben } = await signedIn('ben@demo.rivo');
  const { client: leaving, session: ended } = await signedIn('ben@demo.rivo');
  assert.equal((await leaving.auth.signOut({ scope: 'local' })).error, null);
  const refusals = [
    [ben.access_token, `workspace_id=eq.${ids.foreignWorkspace}`, /another user or workspace/],
    [ben.access_token, `workspace_id=eq.${ids.sued}`, /another user or workspace/],
    [ben.access_token, `user_id=eq.${ids.anna}`, /another user or workspace/],
    [ended.access_token, `user_id=eq.${ids.ben}`, /session has ended/],
  ];
  for (const [token, filter, reason] of refusals) {
    await assert.rejects(rawJoin(token, `realtime:refused-${filter}`, filter), reason, filter);
  }
  // Ben's own workspace may be named.
  const nord = await rawJoin(ben.access_token, 'realtime:own-workspace', `workspace_id=eq.${ids.nord}`);
  nord.ws.close();

  // A key that differs from the real one in its last character, whatever that character is.
  const wrongKey = key.slice(0, -1) + (key.endsWith('x') ? 'y' : 'x');
  const wsUrl = `${url.replace('http', 'ws')}/realtime/v1/websocket?apikey=${wrongKey}&vsn=1.0.0`;
  const refused = await new Promise((resolve) => {
    const ws = new WebSocket(wsUrl);
    ws.onopen = () => {
      ws.close();
      resolve('open');
    };
    ws.onerror = () => resolve('error');
  });
  assert.equal(refused, 'error');
});

test('a deleted row is reported only to live subscribers who could read it', async () => {
  const { client: ben, session: benSession } = await signedIn('ben@demo.rivo');
  const { client: leaving, session: ended } = await signedIn('ben@demo.rivo');
  const { session: friedaSession } = await signedIn('frieda@fremd.rivo');
  const { session: annaSession } = await signedIn('anna@demo.rivo');
  const owner = await rawJoin(benSession.access_token, 'realtime:delete-owner', `user_id=eq.${ids.ben}`);
  const gone = await rawJoin(ended.access_token, 'realtime:delete-gone', `user_id=eq.${ids.ben}`);
  // Unfiltered subscriptions of others: a colleague of Ben's and a user of another organization.
  const colleague = await rawJoin(annaSession.access_token, 'realtime:delete-colleague');
  const stranger = await rawJoin(friedaSession.access_token, 'realtime:delete-stranger');
  assert.equal((await leaving.auth.signOut({ scope: 'local' })).error, null);

  const id = await notify(ben, ids.ben, 'Wird gelöscht');
  assert.ok(await waitFor(() => heard(owner, id)));
  assert.equal((await ben.rpc('conformance_delete_notification', { p_id: id })).error, null);
  assert.ok(await waitFor(() => owner.changes().some((m) => m.payload.data.type === 'DELETE' && m.payload.data.old_record.id === id)));
  const deletion = owner.changes().find((m) => m.payload.data.type === 'DELETE');
  assert.deepEqual(deletion.payload.data.old_record, { id }, 'only the key of the old row goes out');

  // Sentinels: each of the others hears a later change of a row of its own.
  const annaRow = await notify(ben, ids.anna, 'Sentinel Anna');
  const friedaRow = await notify(ben, ids.frieda, 'Sentinel Frieda');
  assert.ok(await waitFor(() => heard(colleague, annaRow) && heard(stranger, friedaRow)));
  await gone.ping();
  for (const [who, s] of [['colleague', colleague], ['stranger', stranger], ['signed out', gone]]) {
    assert.ok(!heard(s, id), `${who} heard of the deleted row`);
  }
  for (const s of [owner, gone, colleague, stranger]) s.ws.close();
});

test('an expired token ends the channel: the client hears CLOSED, the server sends nothing more', async (t) => {
  const gateway = await privateGateway(t, { test_clock: true });
  const filter = `user_id=eq.${ids.ben}`;
  const join = (token, topic) => rawJoinAt(gateway.base, token, topic, filter);
  const { session } = await signedIn('ben@demo.rivo');
  const expiring = await join(session.access_token, 'realtime:expiry-raw-1');

  await gateway.moveClock(3600);
  assert.ok(await waitFor(() => expiring.messages.some((m) => m.event === 'phx_close')));
  const system = expiring.messages.find((m) => m.event === 'system');
  assert.equal(system.topic, 'realtime:expiry-raw-1');
  assert.equal(system.payload.status, 'error');
  assert.match(system.payload.message, /expired/);
  const close = expiring.messages.find((m) => m.event === 'phx_close');
  assert.deepEqual([close.topic, close.ref], ['realtime:expiry-raw-1', '1']);

  // A token issued at the moved time still works; the ended channel hears nothing.
  const res = await fetch(`${gateway.base}/auth/v1/token?grant_type=password`, {
    method: 'POST',
    headers: { apikey: key, 'content-type': 'application/json' },
    body: JSON.stringify({ email: 'ben@demo.rivo', password: process.env.RIVO_DEMO_PASSWORD ?? 'rivo-demo-2026' }),
  });
  const fresh = (await res.json()).access_token;
  const listening = await join(fresh, 'realtime:expiry-control-1');
  const { client: writer } = await signedIn('ben@demo.rivo');
  const id = await notify(writer, ids.ben, 'Nach dem Ablauf');
  assert.ok(await waitFor(() => heard(listening, id)), 'the fresh subscriber hears the change');
  await expiring.ping();
  assert.equal(changesOf(expiring.messages).length, 0);
  expiring.ws.close();
  listening.ws.close();
});

test('the page client hears CLOSED when its token expires', async (t) => {
  const gateway = await privateGateway(t, { test_clock: true });
  const { createClient, memoryStorage, demoPassword } = await import('./helpers.mjs');
  const client = createClient(gateway.base, key, {
    auth: { storage: memoryStorage(), persistSession: true, autoRefreshToken: false, detectSessionInUrl: false },
  });
  assert.equal((await client.auth.signInWithPassword({ email: 'ben@demo.rivo', password: demoPassword })).error, null);
  const statuses = [];
  client
    .channel('expiry-client-1')
    .on('postgres_changes', { event: '*', schema: 'public', table: 'notifications', filter: `user_id=eq.${ids.ben}` }, () => {})
    .subscribe((status) => statuses.push(status));
  assert.ok(await waitFor(() => statuses.includes('SUBSCRIBED')));
  await gateway.moveClock(3600);
  assert.ok(await waitFor(() => statuses.includes('CLOSED')), `statuses: ${statuses.join(', ')}`);
  assert.equal(client.getChannels().length, 0);
  await client.removeAllChannels();
});

test('a renewed token that does not verify ends the channel at once', async () => {
  const { session } = await signedIn('ben@demo.rivo');
  const raw = await rawJoin(session.access_token, 'realtime:renew-bad-1', `user_id=eq.${ids.ben}`);
  raw.ws.send(JSON.stringify({ topic: 'realtime:renew-bad-1', event: 'access_token', payload: { access_token: 'not-a-token' }, ref: '2', join_ref: '1' }));
  assert.ok(await waitFor(() => raw.messages.some((m) => m.event === 'phx_close')));
  assert.match(raw.messages.find((m) => m.event === 'system').payload.message, /^Invalid token/);
  raw.ws.close();
});

test('a signed-out session hears nothing, though its token has not yet expired', async (t) => {
  const filter = `user_id=eq.${ids.ben}`;
  const { client: leaving, session: ended } = await signedIn('ben@demo.rivo');
  const { client: staying, session: active } = await signedIn('ben@demo.rivo');
  const gone = await rawJoin(ended.access_token, 'realtime:signed-out-1', filter);
  const control = await rawJoin(active.access_token, 'realtime:signed-in-1', filter);
  // Closed also when an assertion fails, so the file ends instead of waiting on open sockets.
  t.after(() => {
    gone.ws.close();
    control.ws.close();
  });
  assert.equal((await leaving.auth.signOut({ scope: 'local' })).error, null);

  const list = await staying.from('notifications').select('id').eq('user_id', ids.ben);
  const marked = list.data[0].id;
  assert.equal((await staying.rpc('mark_notification_read', { p_notification_id: marked })).error, null);
  // The second change reaching the active session means the first one has been dealt with.
  const sentinel = await notify(staying, ids.ben, 'Sentinel');
  assert.ok(await waitFor(() => heard(control, sentinel)), 'the active session hears the changes');
  await gone.ping();
  // Only this test's own changes count: other files change ben's notifications too, and one of theirs
  // committed before the sign-out may rightly reach the session while it was still signed in.
  const ours = changesOf(gone.messages).filter((m) => [marked, sentinel].includes(m.payload.data.record?.id ?? m.payload.data.old_record?.id));
  assert.deepEqual(ours, []);
  // Still joined: the silence comes from the ended session, not from an expired token.
  assert.ok(!gone.messages.some((m) => m.event === 'phx_close'));
});

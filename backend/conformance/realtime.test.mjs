// Change feeds: a channel on one table with an equality filter hears the matching changes it may read.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { signedIn, ids, sleep, url, key, waitFor, rawJoin as rawJoinAt } from './helpers.mjs';

const rawJoin = (token, topic, filter) => rawJoinAt(url, token, topic, filter);

function subscribe(client, name, filter, events) {
  return new Promise((resolve, reject) => {
    const channel = client
      .channel(name)
      .on('postgres_changes', { event: '*', schema: 'public', table: 'notifications', filter }, (payload) => events.push(payload))
      .subscribe((status, err) => {
        if (status === 'SUBSCRIBED') resolve(channel);
        if (status === 'CHANNEL_ERROR' || status === 'TIMED_OUT') reject(err ?? new Error(status));
      });
  });
}


test('own notification changes arrive; filters and row-level security keep others out', async () => {
  const { client: ben } = await signedIn('ben@demo.rivo');
  const { client: frieda } = await signedIn('frieda@fremd.rivo');
  const benEvents = [];
  const spyEvents = [];
  const benChannel = await subscribe(ben, 'notifications-ben-1', `user_id=eq.${ids.ben}`, benEvents);
  // Frieda asks for Ben's rows: the filter matches, but she may not read them.
  const spyChannel = await subscribe(frieda, 'notifications-spy-1', `user_id=eq.${ids.ben}`, spyEvents);

  const list = await ben.from('notifications').select('id').eq('user_id', ids.ben);
  const marked = await ben.rpc('mark_notification_read', { p_notification_id: list.data[0].id });
  assert.equal(marked.error, null);
  assert.ok(await waitFor(() => benEvents.length > 0), 'the update reaches the owner');
  assert.equal(benEvents[0].eventType, 'UPDATE');
  assert.equal(benEvents[0].table, 'notifications');
  assert.equal(benEvents[0].new.id, list.data[0].id);
  await sleep(300);
  assert.equal(spyEvents.length, 0);

  await ben.removeChannel(benChannel);
  await frieda.removeChannel(spyChannel);
});

test('joining an unknown table is refused, a connection without the key is refused', async () => {
  const { client } = await signedIn('ben@demo.rivo');
  const outcome = await new Promise((resolve) => {
    client
      .channel('bad-1')
      .on('postgres_changes', { event: '*', schema: 'public', table: 'no_such_table' }, () => {})
      .subscribe((status) => {
        if (status !== 'SUBSCRIBED' && status !== 'CLOSED') resolve(status);
        if (status === 'SUBSCRIBED') resolve(status);
      });
  });
  assert.equal(outcome, 'CHANNEL_ERROR');
  await client.removeAllChannels();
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


const changesOf = (messages) => messages.filter((m) => m.event === 'postgres_changes');

test('an expired token ends the channel: the client hears CLOSED, the server sends nothing more', async () => {
  const filter = `user_id=eq.${ids.ben}`;
  // The page's client, left alone so that it does not refresh its token.
  const { client } = await signedIn('ben@demo.rivo');
  const statuses = [];
  await new Promise((resolve, reject) => {
    client
      .channel('expiry-client-1')
      .on('postgres_changes', { event: '*', schema: 'public', table: 'notifications', filter }, () => {})
      .subscribe((status, err) => {
        statuses.push(status);
        if (status === 'SUBSCRIBED') resolve();
        if (status === 'CHANNEL_ERROR' || status === 'TIMED_OUT') reject(err ?? new Error(status));
      });
  });
  const { session } = await signedIn('ben@demo.rivo');
  const expiring = await rawJoin(session.access_token, 'realtime:expiry-raw-1', filter);

  // Tokens live 5 s in this suite.
  assert.ok(await waitFor(() => statuses.includes('CLOSED'), 15000), `statuses: ${statuses.join(', ')}`);
  assert.equal(client.getChannels().length, 0);
  assert.ok(await waitFor(() => expiring.messages.some((m) => m.event === 'phx_close'), 15000));
  const system = expiring.messages.find((m) => m.event === 'system');
  assert.equal(system.topic, 'realtime:expiry-raw-1');
  assert.equal(system.payload.status, 'error');
  assert.match(system.payload.message, /expired/);
  const close = expiring.messages.find((m) => m.event === 'phx_close');
  assert.deepEqual([close.topic, close.ref], ['realtime:expiry-raw-1', '1']);

  // A change now reaches a subscriber with a fresh token, but not the ended channel.
  const { client: writer, session: fresh } = await signedIn('ben@demo.rivo');
  const listening = await rawJoin(fresh.access_token, 'realtime:expiry-control-1', filter);
  const list = await writer.from('notifications').select('id').eq('user_id', ids.ben);
  assert.equal((await writer.rpc('mark_notification_read', { p_notification_id: list.data[0].id })).error, null);
  assert.ok(await waitFor(() => changesOf(listening.messages).length > 0), 'the fresh subscriber hears the change');
  await sleep(300);
  assert.equal(changesOf(expiring.messages).length, 0);
  expiring.ws.close();
  listening.ws.close();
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

test('a signed-out session hears nothing, though its token has not yet expired', async () => {
  const filter = `user_id=eq.${ids.ben}`;
  const { client: leaving, session: ended } = await signedIn('ben@demo.rivo');
  const { client: staying, session: active } = await signedIn('ben@demo.rivo');
  const gone = await rawJoin(ended.access_token, 'realtime:signed-out-1', filter);
  const control = await rawJoin(active.access_token, 'realtime:signed-in-1', filter);
  assert.equal((await leaving.auth.signOut({ scope: 'local' })).error, null);

  const list = await staying.from('notifications').select('id').eq('user_id', ids.ben);
  assert.equal((await staying.rpc('mark_notification_read', { p_notification_id: list.data[0].id })).error, null);
  assert.ok(await waitFor(() => changesOf(control.messages).length > 0), 'the active session hears the change');
  await sleep(300);
  assert.equal(changesOf(gone.messages).length, 0);
  // Still joined: the silence comes from the ended session, not from an expired token.
  assert.ok(!gone.messages.some((m) => m.event === 'phx_close'));
  gone.ws.close();
  control.ws.close();
});

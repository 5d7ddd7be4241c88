// Change feeds: a channel on one table with an equality filter hears the matching changes it may read.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { signedIn, ids, sleep, url, key } from './helpers.mjs';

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

async function waitFor(check, ms = 5000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (check()) return true;
    await sleep(50);
  }
  return false;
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

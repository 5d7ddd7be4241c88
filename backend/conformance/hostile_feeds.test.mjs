// A change-feed reader that stops reading: it is dropped once its queue passes the cap, and the
// others keep hearing every change at their pace.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import { readFileSync } from 'node:fs';
import { key, rawJoin, waitFor, uniqueEmail, newClient, heard } from './helpers.mjs';
import { privateGateway } from './gateways.mjs';
import { warmedUp, stillServing, connect } from './hostile.mjs';

// A WebSocket connection whose reading the test controls (Node's own WebSocket always reads).
async function pausableJoin(base, token, topic, filter) {
  const c = connect(base);
  await c.ready;
  const target = new URL(base);
  c.socket.write(`GET /realtime/v1/websocket?apikey=${key}&vsn=1.0.0 HTTP/1.1\r\nHost: ${target.host}\r\n` +
    `Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: ${crypto.randomBytes(16).toString('base64')}\r\n` +
    'Sec-WebSocket-Version: 13\r\n\r\n');
  assert.ok(await waitFor(() => c.received.includes('\r\n\r\n')));
  assert.ok(c.received.startsWith('HTTP/1.1 101'));
  const text = Buffer.from(JSON.stringify({ topic, event: 'phx_join', payload: { config: { postgres_changes: [{ event: '*', schema: 'public', table: 'notifications', filter }] }, access_token: token }, ref: '1' }));
  const mask = crypto.randomBytes(4);
  const header = text.length < 126 ? Buffer.from([0x81, 0x80 | text.length]) : Buffer.from([0x81, 0x80 | 126, text.length >> 8, text.length & 255]);
  c.socket.write(Buffer.concat([header, mask, Buffer.from(text.map((b, i) => b ^ mask[i % 4]))]));
  assert.ok(await waitFor(() => c.received.includes('"status":"ok"')), 'joined');
  return c;
}

test('a subscriber that stops reading is dropped and does not slow the others', async (t) => {
  const gateway = await warmedUp(await privateGateway(t, { realtime_max_queued_bytes: 1048576 }));
  const email = uniqueEmail('slow');
  const owner = newClient();
  const { data, error } = await owner.auth.signUp({ email, password: 'langsam-123' });
  assert.equal(error, null);
  const userId = data.user.id;
  const filter = `user_id=eq.${userId}`;
  const stalled = await pausableJoin(gateway.base, data.session.access_token, 'realtime:stalled', filter);
  stalled.socket.pause();
  const healthy = await rawJoin(gateway.base, data.session.access_token, 'realtime:healthy', filter);
  t.after(() => healthy.ws.close());

  // 60 changes of 300 kB: more than the socket buffers and the queue of the stalled one hold.
  const body = 'x'.repeat(300000);
  const written = [];
  for (let i = 0; i < 60; i += 1) {
    const res = await owner.rpc('conformance_notify', { p_user_id: userId, p_title: `Nr. ${i}`, p_body: body });
    assert.equal(res.error, null);
    written.push(res.data);
  }
  assert.ok(await waitFor(() => written.every((id) => heard(healthy, id)), 30000), 'the reading subscriber hears every change');
  stalled.socket.resume();
  assert.ok(await waitFor(() => stalled.closed, 15000), 'the stalled subscriber was dropped');
  assert.match(readFileSync(gateway.log, 'utf8'), /dropping a connection that does not read/);
  await stillServing(gateway.base);
});

// Change-feed sockets that serve nobody give their slot back: one that joins no channel of a user
// (or leaves its last one) within the join deadline, and one that stops sending heartbeats, are
// closed; one that joins as a user and keeps its heartbeat stays.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { key, signedIn, sleep, waitFor } from './helpers.mjs';
import { privateGateway } from './gateways.mjs';

const joinDeadlineMs = 1500;
const heartbeatTimeoutMs = 3000;

function openSocket(base) {
  const ws = new WebSocket(`${base.replace('http', 'ws')}/realtime/v1/websocket?apikey=${key}&vsn=1.0.0`);
  const socket = { ws, messages: [], closed: null };
  ws.onmessage = (e) => socket.messages.push(JSON.parse(e.data));
  ws.onclose = (e) => { socket.closed = { code: e.code, reason: e.reason, at: Date.now() }; };
  socket.open = new Promise((resolve, reject) => {
    ws.onopen = resolve;
    ws.onerror = () => reject(new Error('websocket refused'));
  });
  return socket;
}

function send(socket, message) {
  if (socket.ws.readyState === WebSocket.OPEN) socket.ws.send(JSON.stringify(message));
}

async function join(socket, token, topic) {
  const ref = `join-${topic}`;
  send(socket, {
    topic, event: 'phx_join', ref, join_ref: ref,
    payload: { config: { postgres_changes: [{ event: '*', schema: 'public', table: 'notifications' }] }, access_token: token },
  });
  assert.ok(await waitFor(() => socket.messages.some((m) => m.ref === ref)), 'no join reply');
  assert.equal(socket.messages.find((m) => m.ref === ref).payload.status, 'ok');
}

test('a socket that joins nothing, leaves its last channel or stops its heartbeat is closed; a live one stays', async (t) => {
  const gateway = await privateGateway(t, {
    realtime_join_deadline_ms: joinDeadlineMs,
    realtime_heartbeat_timeout_ms: heartbeatTimeoutMs,
  });
  const { session } = await signedIn('ben@demo.rivo');
  const token = session.access_token;
  const beats = [];
  t.after(() => beats.forEach(clearInterval));
  const heartbeat = (socket) => beats.push(setInterval(() => send(socket, { topic: 'phoenix', event: 'heartbeat', payload: {}, ref: 'hb' }), 500));

  // [case, what the client does after opening, closed by the gateway]
  const cases = [
    ['joins nothing', async () => {}, true],
    ['joins nothing but sends heartbeats', async (s) => heartbeat(s), true],
    ['joins and leaves its only channel', async (s) => {
      heartbeat(s);
      await join(s, token, 'realtime:leaving');
      send(s, { topic: 'realtime:leaving', event: 'phx_leave', payload: {}, ref: 'leave' });
    }, true],
    ['joins and sends no heartbeat', async (s) => join(s, token, 'realtime:silent'), true],
    ['joins and sends heartbeats', async (s) => {
      heartbeat(s);
      await join(s, token, 'realtime:alive');
    }, false],
    // Every feed needs a user, and nothing is ever sent to anon: such a channel is no channel.
    ['joins as the anonymous key and sends heartbeats', async (s) => {
      heartbeat(s);
      await join(s, key, 'realtime:anon');
    }, true],
    ['joins without a token and sends heartbeats', async (s) => {
      heartbeat(s);
      await join(s, undefined, 'realtime:tokenless');
    }, true],
    // As the client library does when the session arrives after its join.
    ['joins as the anonymous key, then hands over a user\'s token', async (s) => {
      heartbeat(s);
      await join(s, key, 'realtime:later');
      send(s, { topic: 'realtime:later', event: 'access_token', payload: { access_token: token }, ref: 'renew' });
    }, false],
  ];
  const sockets = [];
  for (const [name, act] of cases) {
    const socket = openSocket(gateway.base);
    await socket.open;
    socket.opened = Date.now();
    await act(socket);
    sockets.push([name, socket]);
  }
  t.after(() => sockets.forEach(([, s]) => s.ws.close()));
  // Well past both deadlines: the timeouts, not the test, decide.
  await sleep(heartbeatTimeoutMs + 3000);
  for (const [i, [name, , closes]] of cases.entries()) {
    const socket = sockets[i][1];
    if (!closes) {
      assert.equal(socket.closed, null, `${name}: closed ${JSON.stringify(socket.closed)}`);
      continue;
    }
    assert.ok(socket.closed, `${name}: still open`);
    assert.equal(socket.closed.code, 1008, `${name}: ${JSON.stringify(socket.closed)}`);
    assert.ok(socket.closed.at - socket.opened >= Math.min(joinDeadlineMs, heartbeatTimeoutMs) - 100, `${name}: closed too early`);
  }
  // The ones that heartbeat as a user still hear the gateway.
  for (const name of ['joins and sends heartbeats', 'joins as the anonymous key, then hands over a user\'s token']) {
    const alive = sockets.find(([n]) => n === name)[1];
    send(alive, { topic: 'phoenix', event: 'heartbeat', payload: {}, ref: 'last' });
    assert.ok(await waitFor(() => alive.messages.some((m) => m.ref === 'last')), name);
  }
});

// 1,050 change-feed sockets opened with the public key alone, never joining a channel and never
// sending a heartbeat, more than the gateway's 1,024 connections: from one client address they
// meet the cap on sockets per client, from many they fill the connections up to the reserve, and
// either way another client signs in and reads within a second; the gateway closes them all soon.
// Runs alone: it needs thousands of the machine's sockets.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import net from 'node:net';
import { randomBytes } from 'node:crypto';
import { key, authHeaders, demoPassword, rawFrom, waitFor } from '../helpers.mjs';
import { privateGateway } from '../gateways.mjs';
import { warmedUp } from '../hostile.mjs';

const sockets = 1050;

// A WebSocket handshake from `localAddress` that then stays silent.
function idleSocket(base, localAddress) {
  const target = new URL(base);
  const socket = net.connect({ host: target.hostname, port: Number(target.port), localAddress });
  const conn = { socket, received: '', closed: false };
  socket.on('data', (d) => { conn.received += d.toString('latin1'); });
  socket.on('close', () => { conn.closed = true; });
  socket.on('error', () => {});
  socket.once('connect', () => socket.write(
    `GET /realtime/v1/websocket?apikey=${key}&vsn=1.0.0 HTTP/1.1\r\nHost: ${target.host}\r\n` +
    'Upgrade: websocket\r\nConnection: Upgrade\r\n' +
    `Sec-WebSocket-Key: ${randomBytes(16).toString('base64')}\r\nSec-WebSocket-Version: 13\r\n\r\n`));
  return conn;
}

const answered = (c) => c.closed || c.received.includes('\r\n\r\n');
const status = (c) => Number(c.received.slice(9, 12)) || 0;

async function openIdle(t, base, addressOf) {
  const conns = Array.from({ length: sockets }, (_, i) => idleSocket(base, addressOf(i)));
  t.after(() => conns.forEach((c) => c.socket.destroy()));
  assert.ok(await waitFor(() => conns.every(answered), 30000), `${conns.filter((c) => !answered(c)).length} unanswered`);
  const counts = {};
  for (const c of conns) counts[status(c)] = (counts[status(c)] ?? 0) + 1;
  return { conns, counts };
}

// A request from another client, timed.
async function timed(from, method, path, headers, body, base) {
  const started = performance.now();
  const res = await rawFrom(from, method, path, headers, body, base);
  return { ...res, ms: performance.now() - started };
}

async function signInAndRead(base, from) {
  const signIn = await timed(from, 'POST', '/auth/v1/token?grant_type=password',
    { ...authHeaders(), 'content-type': 'application/json' }, JSON.stringify({ email: 'greta@demo.rivo', password: demoPassword }), base);
  assert.equal(signIn.status, 200, signIn.body);
  const read = await timed(from, 'GET', '/rest/v1/roles?select=key', authHeaders(JSON.parse(signIn.body).access_token), undefined, base);
  assert.equal(read.status, 200, read.body);
  assert.ok(signIn.ms < 1000, `the sign-in took ${Math.round(signIn.ms)} ms`);
  assert.ok(read.ms < 1000, `the read took ${Math.round(read.ms)} ms`);
}

test('1,050 idle change-feed sockets from one client: the cap per client holds, others are served, the sockets are closed', async (t) => {
  const gateway = await warmedUp(await privateGateway(t));
  const { conns, counts } = await openIdle(t, gateway.base, () => '127.0.0.2');
  assert.equal(counts[101], 256, JSON.stringify(counts));
  assert.equal(counts[429], sockets - 256, JSON.stringify(counts));
  assert.match(conns.find((c) => status(c) === 429).received, /Too many connections from this address/);
  await signInAndRead(gateway.base, '127.0.0.3');
  // None of them joined a channel: all are closed after the join deadline (10 s).
  assert.ok(await waitFor(() => conns.every((c) => c.closed), 30000), `${conns.filter((c) => !c.closed).length} still open`);
});

test('1,050 idle change-feed sockets from many clients leave the reserved connections to signed-in users', async (t) => {
  const gateway = await warmedUp(await privateGateway(t));
  const { conns, counts } = await openIdle(t, gateway.base, (i) => `127.0.0.${10 + (i % 20)}`);
  // 1,024 connections, of which a sixteenth is reserved; the warm-up's kept-alive connection may
  // still hold a place of the others.
  assert.ok(counts[101] >= 950 && counts[101] <= 960, JSON.stringify(counts));
  assert.equal(counts[503], sockets - counts[101], JSON.stringify(counts));
  await signInAndRead(gateway.base, '127.0.0.3');
  // Without a signed-in token there is no room.
  const anonymous = await rawFrom('127.0.0.4', 'GET', '/auth/v1/settings', authHeaders(), undefined, gateway.base);
  assert.equal(anonymous.status, 503);
  assert.equal(JSON.parse(anonymous.body).message, 'Too many connections');
  assert.ok(await waitFor(() => conns.every((c) => c.closed), 30000), `${conns.filter((c) => !c.closed).length} still open`);
  const settings = await rawFrom('127.0.0.4', 'GET', '/auth/v1/settings', authHeaders(), undefined, gateway.base);
  assert.equal(settings.status, 200);
});

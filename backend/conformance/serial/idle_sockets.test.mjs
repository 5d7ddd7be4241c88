// 1,050 change-feed sockets opened with the public key alone, never joining a channel and never
// sending a heartbeat, more than the gateway's 1,024 connections: from one client address they
// meet the cap on connections per client, from many the oldest give their places up to those who
// connect after them, and either way a member of another client signs in, reads and subscribes to
// a change feed within a second; the gateway closes them all soon.
// Runs alone: it needs thousands of the machine's sockets.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import net from 'node:net';
import { randomBytes } from 'node:crypto';
import { key, authHeaders, rawFrom, waitFor } from '../helpers.mjs';
import { privateGateway } from '../gateways.mjs';
import { warmedUp, quietSignInBound, memberServed, answersOf, statusOf } from '../hostile.mjs';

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


async function openIdle(t, base, addressOf) {
  const conns = Array.from({ length: sockets }, (_, i) => idleSocket(base, addressOf(i)));
  return { conns, counts: await answersOf(t, conns) };
}

test('1,050 idle change-feed sockets from one client: the cap per client holds, others are served, the sockets are closed', async (t) => {
  const gateway = await warmedUp(await privateGateway(t));
  const bound = await quietSignInBound(gateway.base, '127.0.0.3');
  const { conns, counts } = await openIdle(t, gateway.base, () => '127.0.0.2');
  assert.equal(counts[101], 256, JSON.stringify(counts));
  // The rest are refused as they connect: with the answer while there is room for refusals, by a
  // close after that.
  assert.equal((counts[429] ?? 0) + (counts[0] ?? 0), sockets - 256, JSON.stringify(counts));
  assert.match(conns.find((c) => statusOf(c) === 429).received, /Too many connections from this address/);
  await memberServed(gateway.base, '127.0.0.3', bound);
  // None of them joined a channel: all are closed after the join deadline (10 s).
  assert.ok(await waitFor(() => conns.every((c) => c.closed), 30000), `${conns.filter((c) => !c.closed).length} still open`);
});

test('1,050 idle change-feed sockets from many clients give their places up to those who connect after them', async (t) => {
  const gateway = await warmedUp(await privateGateway(t));
  const bound = await quietSignInBound(gateway.base, '127.0.0.3');
  const { conns, counts } = await openIdle(t, gateway.base, (i) => `127.0.0.${10 + (i % 20)}`);
  // Past the gateway's 1,024 connections the oldest that had not shown what they are for were
  // closed: those still waiting for their head without an answer, then sockets.
  assert.equal((counts[101] ?? 0) + (counts[0] ?? 0), sockets, JSON.stringify(counts));
  assert.ok(await waitFor(() => conns.filter((c) => !c.closed).length < 1024, 5000),
    `${conns.filter((c) => !c.closed).length} open`);
  await memberServed(gateway.base, '127.0.0.3', bound);
  // So does a client without a token.
  const settings = await rawFrom('127.0.0.4', 'GET', '/auth/v1/settings', authHeaders(), undefined, gateway.base);
  assert.equal(settings.status, 200, settings.body);
  assert.ok(await waitFor(() => conns.every((c) => c.closed), 30000), `${conns.filter((c) => !c.closed).length} still open`);
});

// Shared by the hostile-client tests: the check that the gateway still serves others (and a member
// from another address within a second), raw connections and change-feed sockets, and a private
// gateway that has read its catalogue.
import assert from 'node:assert/strict';
import net from 'node:net';
import { randomBytes } from 'node:crypto';
import { signedIn, url, key, authHeaders, demoPassword, rawFrom, waitFor } from './helpers.mjs';

let reader;  // another client's access token
async function readerToken() {
  reader ??= (await signedIn('greta@demo.rivo')).session.access_token;
  return reader;
}

// A gateway that has just started reads its catalogue and opens its database connections first.
export async function warmedUp(gateway) {
  const read = await fetch(`${gateway.base}/rest/v1/roles?select=key`, { headers: authHeaders(await readerToken()) });
  assert.equal(read.status, 200);
  return gateway;
}

// /health and a signed-in read of another client are answered. The abort is a hang guard, not a
// speed target: a gateway held up by hostile clients never answers them.
export async function stillServing(base = url) {
  const token = await readerToken();
  const health = await fetch(`${base}/health`, { signal: AbortSignal.timeout(10000) });
  assert.equal(health.status, 200);
  const read = await fetch(`${base}/rest/v1/roles?select=key`, { headers: authHeaders(token), signal: AbortSignal.timeout(10000) });
  assert.equal(read.status, 200);
}

// A raw TCP connection that collects what the gateway answers, from `localAddress` (another
// client, as the gateway sees it) when given.
export function connect(base = url, localAddress = undefined) {
  const target = new URL(base);
  const socket = net.connect({ port: Number(target.port), host: target.hostname, localAddress });
  const conn = { socket, received: '', closed: false };
  socket.on('data', (d) => { conn.received += d.toString('latin1'); });
  socket.on('close', () => { conn.closed = true; });
  socket.on('error', () => {});
  conn.ready = new Promise((resolve) => socket.once('connect', resolve));
  return conn;
}

// What the gateway answered on a raw connection: its status (0: closed without an answer), and
// whether it answered or closed.
export const statusOf = (c) => Number(c.received.slice(9, 12)) || 0;
export const answeredOrClosed = (c) => c.closed || c.received.includes('\r\n\r\n');

// Waits until each of the raw connections `conns` is answered or closed (they end with the test)
// and counts them by status.
export async function answersOf(t, conns) {
  t.after(() => conns.forEach((c) => c.socket.destroy()));
  assert.ok(await waitFor(() => conns.every(answeredOrClosed), 30000),
    `${conns.filter((c) => !answeredOrClosed(c)).length} unanswered`);
  const counts = {};
  for (const c of conns) counts[statusOf(c)] = (counts[statusOf(c)] ?? 0) + 1;
  return counts;
}

// The text frames a server sent on a raw WebSocket connection (unmasked, not fragmented).
function serverFrames(bytes) {
  const texts = [];
  let at = bytes.indexOf('\r\n\r\n');
  if (at < 0) return texts;
  const data = Buffer.from(bytes.slice(at + 4), 'latin1');
  at = 0;
  while (at + 2 <= data.length) {
    let length = data[at + 1] & 0x7f;
    let start = at + 2;
    if (length === 126) {
      if (start + 2 > data.length) break;
      length = data.readUInt16BE(start);
      start += 2;
    } else if (length === 127) {
      if (start + 8 > data.length) break;
      length = Number(data.readBigUInt64BE(start));
      start += 8;
    }
    if (start + length > data.length) break;
    if ((data[at] & 0x0f) === 1) texts.push(data.subarray(start, start + length).toString('utf8'));
    at = start + length;
  }
  return texts;
}

// A client's masked text frame.
export function clientFrame(text) {
  const payload = Buffer.from(text);
  const mask = randomBytes(4);
  const header = payload.length < 126
    ? Buffer.from([0x81, 0x80 | payload.length])
    : Buffer.from([0x81, 0x80 | 126, payload.length >> 8, payload.length & 255]);
  return Buffer.concat([header, mask, Buffer.from(payload.map((b, i) => b ^ mask[i % 4]))]);
}

// A change-feed socket from `localAddress` over a raw connection: the handshake, then what the
// gateway sends, as channel messages.
export function feedSocket(base, localAddress) {
  const c = connect(base, localAddress);
  const target = new URL(base);
  c.ready.then(() => c.socket.write(
    `GET /realtime/v1/websocket?apikey=${key}&vsn=1.0.0 HTTP/1.1\r\nHost: ${target.host}\r\n` +
    'Upgrade: websocket\r\nConnection: Upgrade\r\n' +
    `Sec-WebSocket-Key: ${randomBytes(16).toString('base64')}\r\nSec-WebSocket-Version: 13\r\n\r\n`));
  c.upgraded = () => c.received.startsWith('HTTP/1.1 101');
  c.answered = () => c.closed || c.received.includes('\r\n\r\n');
  c.messages = () => serverFrames(c.received).map((t) => JSON.parse(t));
  c.send = (message) => { if (!c.closed) c.socket.write(clientFrame(JSON.stringify(message))); };
  c.join = (topic, token, filter) => c.send({
    topic, event: 'phx_join', ref: `join-${topic}`, join_ref: `join-${topic}`,
    payload: { config: { postgres_changes: [{ event: '*', schema: 'public', table: 'notifications', filter }] }, access_token: token },
  });
  return c;
}

async function timed(work) {
  const started = performance.now();
  const result = await work();
  return { ...result, ms: performance.now() - started };
}

const memberEmail = 'ben@demo.rivo';

// How long a member's sign-in takes on this gateway while nothing else happens there: the bound of
// memberServed is a second, or three times that on a machine where a sign-in alone takes most of
// one (a sanitizer build under load; the password hash is the sign-in's cost).
export async function quietSignInBound(base, from) {
  const times = [];
  for (let i = 0; i < 3; i += 1) {
    const signIn = await timed(() => rawFrom(from, 'POST', '/auth/v1/token?grant_type=password',
      { ...authHeaders(), 'content-type': 'application/json' }, JSON.stringify({ email: memberEmail, password: demoPassword }), base));
    assert.equal(signIn.status, 200, signIn.body);
    times.push(signIn.ms);
  }
  return Math.max(1000, 3 * times.sort((a, b) => a - b)[1]);
}

// A member of an organization, from `from` (another client than the attack's), signs in, reads and
// subscribes to a change feed, each answered within `bound` ms (quietSignInBound; the read and
// the subscription within a second).
export async function memberServed(base, from, bound) {
  const signIn = await timed(() => rawFrom(from, 'POST', '/auth/v1/token?grant_type=password',
    { ...authHeaders(), 'content-type': 'application/json' }, JSON.stringify({ email: memberEmail, password: demoPassword }), base));
  assert.equal(signIn.status, 200, `sign-in: ${signIn.body}`);
  assert.ok(signIn.ms < bound, `the sign-in took ${Math.round(signIn.ms)} ms (bound ${Math.round(bound)} ms)`);
  const { access_token: token, user } = JSON.parse(signIn.body);
  const read = await timed(() => rawFrom(from, 'GET', '/rest/v1/roles?select=key', authHeaders(token), undefined, base));
  assert.equal(read.status, 200, `read: ${read.body}`);
  assert.ok(read.ms < 1000, `the read took ${Math.round(read.ms)} ms`);
  const started = performance.now();
  const feed = feedSocket(base, from);
  try {
    assert.ok(await waitFor(() => feed.answered(), 1000), 'the change feed did not answer its handshake');
    assert.ok(feed.upgraded(), `change feed: ${feed.received.slice(0, 120)}`);
    feed.join('realtime:member-check', token, `user_id=eq.${user.id}`);
    const reply = () => feed.messages().find((m) => m.event === 'phx_reply' && m.ref === 'join-realtime:member-check');
    assert.ok(await waitFor(() => reply() || feed.closed, 1000), 'the join got no reply');
    assert.equal(reply()?.payload.status, 'ok', `join: ${JSON.stringify(reply())}`);
    const ms = performance.now() - started;
    assert.ok(ms < 1000, `the subscription took ${Math.round(ms)} ms`);
  } finally {
    feed.socket.destroy();
  }
}

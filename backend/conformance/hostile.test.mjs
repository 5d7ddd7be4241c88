// A client that means harm. Each case is sent, and afterwards the gateway must still answer /health
// and a signed-in read of another client within a second.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import net from 'node:net';
import crypto from 'node:crypto';
import { readFileSync } from 'node:fs';
import { signedIn, url, key, authHeaders, rawRequest, rawJoin, waitFor, uniqueEmail, newClient, heard } from './helpers.mjs';
import { privateGateway } from './gateways.mjs';

let reader;  // another client's access token
before(async () => {
  reader = (await signedIn('greta@demo.rivo')).session.access_token;
});

// A gateway that has just started reads its catalogue and opens its database connections first.
async function warmedUp(gateway) {
  const read = await fetch(`${gateway.base}/rest/v1/roles?select=key`, { headers: authHeaders(reader) });
  assert.equal(read.status, 200);
  return gateway;
}

async function stillServing(base = url) {
  const started = Date.now();
  const health = await fetch(`${base}/health`, { signal: AbortSignal.timeout(1000) });
  assert.equal(health.status, 200);
  const read = await fetch(`${base}/rest/v1/roles?select=key`, { headers: authHeaders(reader), signal: AbortSignal.timeout(1000) });
  assert.equal(read.status, 200);
  assert.ok(Date.now() - started < 1000, `health and read took ${Date.now() - started} ms`);
}

// A raw TCP connection that collects what the gateway answers.
function connect(base = url) {
  const target = new URL(base);
  const socket = net.connect(Number(target.port), target.hostname);
  const conn = { socket, received: '', closed: false };
  socket.on('data', (d) => { conn.received += d.toString('latin1'); });
  socket.on('close', () => { conn.closed = true; });
  socket.on('error', () => {});
  conn.ready = new Promise((resolve) => socket.once('connect', resolve));
  return conn;
}

// 60,000 levels of arrays, 120 kB.
const deep = '['.repeat(60000) + ']'.repeat(60000);

test('realtime messages of the wrong shape are dropped; the connection and the process live on', async () => {
  const { session } = await signedIn('ben@demo.rivo');
  const raw = await rawJoin(url, session.access_token, 'realtime:hostile-1');
  const junk = [
    '{"event":"heartbeat","topic":1,"ref":"1"}',
    '{"event":"heartbeat","topic":"phoenix","ref":{"a":1}}',
    '{"event":"heartbeat","topic":"phoenix","ref":"1","join_ref":[]}',
    '{"event":7}', 'null', '[]', '"text"', 'not json', '{"event":"phx_leave","topic":{}}',
    '{"event":"phx_join","topic":"realtime:j","payload":"x","ref":"2"}',
    '{"event":"phx_join","topic":"realtime:j","payload":{"config":"x"},"ref":"3"}',
    '{"event":"phx_join","topic":"realtime:j","payload":{"config":{"postgres_changes":"x"}},"ref":"4"}',
    '{"event":"phx_join","topic":"realtime:j","payload":{"config":{"postgres_changes":[1]}},"ref":"5"}',
    '{"event":"phx_join","topic":"realtime:j","payload":{"config":{"postgres_changes":[{"schema":"public","table":5}]}},"ref":"6"}',
    '{"event":"phx_join","topic":"realtime:j","payload":{"access_token":7},"ref":"7"}',
    '{"event":"access_token","topic":"realtime:hostile-1","payload":{"access_token":[1]}}',
    `{"event":"heartbeat","topic":"phoenix","ref":${deep}}`,
    `{"event":"phx_join","topic":"realtime:j","payload":{"config":${deep}},"ref":"8"}`,
  ];
  for (const text of junk) raw.ws.send(text);
  await raw.ping();  // the same connection still answers
  const refusals = raw.messages.filter((m) => m.event === 'phx_reply' && m.payload.status === 'error').map((m) => m.ref);
  assert.deepEqual(refusals.sort(), ['3', '4', '5', '6', '7']);
  raw.ws.close();
  await stillServing();
});

test('JSON nested deeper than 64 levels is refused with a 400 in every body', async () => {
  const { session } = await signedIn('anna@demo.rivo');
  const json = { ...authHeaders(session.access_token), 'content-type': 'application/json' };
  const cases = [
    ['POST', '/rest/v1/rpc/conformance_echo', `{"p_text":${deep}}`],
    ['POST', '/rest/v1/notification_preferences', `{"push_enabled":${deep}}`],
    ['PATCH', '/rest/v1/notification_preferences?user_id=eq.x', `{"push_enabled":${deep}}`],
    ['POST', '/auth/v1/signup', `{"email":"${uniqueEmail('deep')}","password":"lang-genug-1","data":${deep}}`],
    ['PUT', '/auth/v1/user', `{"data":${deep}}`],
    ['DELETE', '/storage/v1/object/capture-uploads', `{"prefixes":${deep}}`],
    ['POST', '/storage/v1/object/sign/capture-uploads/a/b.pdf', `{"expiresIn":${deep}}`],
    // 65 levels: just over the limit.
    ['POST', '/rest/v1/rpc/conformance_echo', `{"p_text":${'['.repeat(64)}${']'.repeat(64)}}`],
  ];
  for (const [method, path, body] of cases) {
    const res = await rawRequest(method, path, json, body);
    assert.equal(res.status, 400, `${method} ${path}`);
  }
  // 64 levels still pass.
  const ok = await rawRequest('POST', '/rest/v1/rpc/conformance_echo', json, `{"p_text":"x","p_list":[]}`);
  assert.equal(ok.status, 200);
  await stillServing();
});

test('slow clients: 512 connections that trickle their requests are cut at the deadline and hold nobody up', async (t) => {
  const gateway = await warmedUp(await privateGateway(t, { request_deadline_ms: 1500 }));
  const conns = Array.from({ length: 512 }, () => connect(gateway.base));
  await Promise.all(conns.map((c) => c.ready));
  const head = 'GET /health HTTP/1.1\r\nHost: x\r\n';
  let sent = 0;
  const trickle = setInterval(() => {
    if (sent < head.length) for (const c of conns) if (!c.closed) c.socket.write(head[sent]);
    sent += 1;
  }, 100);
  t.after(() => clearInterval(trickle));
  await stillServing(gateway.base);
  assert.ok(await waitFor(() => conns.every((c) => c.closed), 15000), `${conns.filter((c) => !c.closed).length} still open`);
  clearInterval(trickle);
  assert.ok(conns.every((c) => c.received === ''), 'none of them was served');
  await stillServing(gateway.base);
});

test('over the connection cap a client gets a 503 at once instead of a closed socket', async (t) => {
  const gateway = await warmedUp(await privateGateway(t, { max_connections: 8 }));
  const idle = Array.from({ length: 8 }, () => connect(gateway.base));
  await Promise.all(idle.map((c) => c.ready));
  await waitFor(async () => {
    const extra = connect(gateway.base);
    await extra.ready;
    extra.socket.write('GET /health HTTP/1.1\r\nHost: x\r\n\r\n');
    const answered = await waitFor(() => extra.received.includes('\r\n\r\n'), 1000);
    extra.socket.destroy();
    return answered && extra.received.startsWith('HTTP/1.1 503') && extra.received.includes('Too many connections');
  });
  idle.forEach((c) => c.socket.destroy());
  assert.ok(await waitFor(async () => (await fetch(`${gateway.base}/health`)).ok));
  await stillServing(gateway.base);
});

test('an upload without key or sign-in is refused from its head: no 100-continue, no body read', async () => {
  const { session } = await signedIn('anna@demo.rivo');
  const forged = session.access_token.slice(0, -2) + (session.access_token.endsWith('xx') ? 'yy' : 'xx');
  const cases = [
    ['a wrong key', `apikey: ${key.slice(0, -1)}${key.endsWith('x') ? 'y' : 'x'}\r\n`, 401],
    ['a forged token', `apikey: ${key}\r\nAuthorization: Bearer ${forged}\r\n`, 401],
    ['no sign-in', `apikey: ${key}\r\n`, 401],
  ];
  for (const [what, headers, status] of cases) {
    for (const expect of [true, false]) {
      const c = connect();
      await c.ready;
      c.socket.write(`POST /storage/v1/object/capture-uploads/a/b.pdf HTTP/1.1\r\nHost: x\r\n${headers}` +
        `Content-Type: application/pdf\r\nContent-Length: 26214400\r\n${expect ? 'Expect: 100-continue\r\n' : ''}\r\n`);
      // Not one byte of the 25 MiB is sent: the answer must come from the head alone.
      assert.ok(await waitFor(() => c.received.includes('\r\n\r\n'), 3000), `${what}: no answer`);
      assert.ok(c.received.startsWith(`HTTP/1.1 ${status}`), `${what}: ${c.received.slice(0, 40)}`);
      c.socket.destroy();
    }
  }
  await stillServing();
});

test('a connection holds a limited number of channels', async (t) => {
  const gateway = await warmedUp(await privateGateway(t, { realtime_max_channels: 4 }));
  const { session } = await signedIn('ben@demo.rivo');
  const raw = await rawJoin(gateway.base, session.access_token, 'realtime:cap-0');
  for (let i = 1; i <= 4; i += 1) {
    raw.ws.send(JSON.stringify({ topic: `realtime:cap-${i}`, event: 'phx_join', payload: { config: { postgres_changes: [] }, access_token: session.access_token }, ref: `j${i}` }));
  }
  assert.ok(await waitFor(() => raw.messages.filter((m) => m.event === 'phx_reply' && m.ref?.startsWith('j')).length === 4));
  const replies = raw.messages.filter((m) => m.ref?.startsWith('j'));
  assert.deepEqual(replies.map((m) => m.payload.status), ['ok', 'ok', 'ok', 'error']);
  assert.match(replies[3].payload.response.reason, /Too many channels/);
  raw.ws.close();
  await stillServing(gateway.base);
});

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
  const gateway = await warmedUp(await privateGateway(t, { realtime_max_queued_bytes: 65536 }));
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

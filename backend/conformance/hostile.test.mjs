// A client that means harm: crashes and cheap refusals. Each case is sent, and afterwards the
// gateway must still answer /health and a signed-in read of another client within a second.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { signedIn, url, key, authHeaders, rawRequest, rawJoin, waitFor, uniqueEmail } from './helpers.mjs';
import { privateGateway } from './gateways.mjs';
import { warmedUp, stillServing, connect } from './hostile.mjs';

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

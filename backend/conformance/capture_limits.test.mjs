// The analysis service's limits and its test script, on private gateways with their own settings:
// analyses per user and minute, credits per organization, expired tokens, scripted answers.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { createClient, ids, key, memoryStorage, demoPassword } from './helpers.mjs';
import { privateGateway } from './gateways.mjs';
import { analysis, assertRefused, capture, fileRef, restRefusal, tokenOf } from './capture_support.mjs';

// A client of the private gateway `base`, signed in.
async function signedInAt(base, email) {
  const client = createClient(base, key, {
    auth: { storage: memoryStorage(), persistSession: true, autoRefreshToken: false, detectSessionInUrl: false },
  });
  const { error } = await client.auth.signInWithPassword({ email, password: demoPassword });
  if (error) throw error;
  return tokenOf(client);
}

async function script(base, rules) {
  const res = await fetch(`${base}/admin/v1/capture-script`, {
    method: 'POST',
    headers: { apikey: key, 'content-type': 'application/json' },
    body: JSON.stringify({ rules }),
  });
  return { status: res.status, json: await res.json() };
}

test('each user has a number of analyses per minute; beyond it AI_RATE_LIMITED, other users go on', async (t) => {
  const gateway = await privateGateway(t, { capture_requests_per_minute: 2 });
  const [anna, ben] = await Promise.all([signedInAt(gateway.base, 'anna@demo.rivo'), signedInAt(gateway.base, 'ben@demo.rivo')]);
  const ask = (token) => capture(token, analysis(ids.nord, 'Hansa anrufen'), { base: gateway.base });
  const [first, second] = await Promise.all([ask(anna), ask(anna)]);
  assert.deepEqual([first.status, second.status], [200, 200]);
  assertRefused(await ask(anna), 429, 'AI_RATE_LIMITED');
  assert.equal((await ask(ben)).status, 200);
  // The ping and refused requests take no place.
  assert.equal((await capture(anna, { ping: true }, { base: gateway.base })).status, 200);
  assert.equal((await capture(ben, analysis(ids.nord, ''), { base: gateway.base })).json.error, 'EMPTY_INPUT');
  assert.equal((await ask(ben)).status, 200);
});

test('an organization\'s credits run out: AI_CREDITS_EXHAUSTED for all its members, not for other organizations', async (t) => {
  const gateway = await privateGateway(t, { capture_credit_budget: 2 });
  const [anna, ben, frieda] = await Promise.all(
    ['anna@demo.rivo', 'ben@demo.rivo', 'frieda@fremd.rivo'].map((e) => signedInAt(gateway.base, e)),
  );
  const ask = (token, workspace = ids.nord) => capture(token, analysis(workspace, 'Hansa anrufen'), { base: gateway.base });
  // Parallel requests cannot spend more than the budget.
  const replies = await Promise.all([ask(anna), ask(ben), ask(anna)]);
  assert.deepEqual(replies.map((r) => r.status).sort(), [200, 200, 402]);
  assertRefused(replies.find((r) => r.status === 402), 402, 'AI_CREDITS_EXHAUSTED');
  assertRefused(await ask(ben), 402, 'AI_CREDITS_EXHAUSTED');
  assert.equal((await ask(frieda, ids.foreignWorkspace)).status, 200);
  // Refusals before the budget is looked at stay what they are.
  assertRefused(await ask(anna, ids.foreignWorkspace), 403, 'FORBIDDEN');
});

test('an expired token is refused like the gateway refuses it', async (t) => {
  const gateway = await privateGateway(t, { test_clock: true });
  const token = await signedInAt(gateway.base, 'anna@demo.rivo');
  assert.equal((await capture(token, { ping: true }, { base: gateway.base })).status, 200);
  await gateway.moveClock(2 * 3600);
  const reply = await capture(token, { ping: true }, { base: gateway.base });
  assertRefused(reply, 401, 'UNAUTHORIZED');
  assert.match(reply.json.message, /expired/);
  const elsewhere = await restRefusal(`Bearer ${token}`, { base: gateway.base });
  assert.equal(elsewhere.status, 401);
  assert.equal(reply.json.message, elsewhere.json.message);
  const analysed = await capture(token, analysis(ids.nord, 'Hansa anrufen'), { base: gateway.base });
  assertRefused(analysed, 401, 'UNAUTHORIZED', 'an analysis');
  assert.equal(analysed.json.message, elsewhere.json.message);
  // A new sign-in is served again.
  const fresh = await signedInAt(gateway.base, 'anna@demo.rivo');
  assert.equal((await capture(fresh, { ping: true }, { base: gateway.base })).status, 200);
});

test('a scripted instance answers by the first matching rule, after the token is checked', async (t) => {
  const gateway = await privateGateway(t, { capture_script: true });
  const token = await signedInAt(gateway.base, 'anna@demo.rivo');
  const ask = (body, bearer = token) => capture(bearer, body, { base: gateway.base });
  const set = await script(gateway.base, [
    { on: 'ping', status: 503, json: { ok: false } },
    { on: 'file', contains: 'kaputt', status: 502, body: 'Bad Gateway' },
    { on: 'audio', status: 200, body: '<html>kein JSON</html>', content_type: 'text/html' },
    { on: 'text', contains: 'LIMIT', status: 429, json: { error: 'AI_RATE_LIMITED' } },
    { on: 'text', contains: 'leer', json: { entries: [], summary: 'Nichts' } },
  ]);
  assert.deepEqual(set, { status: 200, json: { rules: 5 } });

  const cases = [
    ['the ping', { ping: true }, 503, '{"ok":false}'],
    ['a file by name', analysis(ids.nord, 'x', [fileRef('p/q/r', 'ganz-kaputt.pdf', 'application/pdf')]), 502, 'Bad Gateway'],
    ['a voice note', analysis(ids.nord, '', [fileRef('p/q/s', 'Sprachnotiz.webm', 'audio/webm', 'audio')]), 200, '<html>kein JSON</html>'],
    ['text in any letter case', analysis(ids.nord, 'rate limit bitte'), 429, '{"error":"AI_RATE_LIMITED"}'],
    ['no entries', analysis(ids.nord, 'leer'), 200, '{"entries":[],"summary":"Nichts"}'],
  ];
  for (const [what, body, status, text] of cases) {
    const reply = await ask(body);
    assert.equal(reply.status, status, what);
    assert.equal(reply.text, text, what);
    assert.equal(reply.headers.get('access-control-allow-origin'), 'http://127.0.0.1:5173', what);
  }
  // No rule: the real checks and rules answer.
  const plain = await ask(analysis(ids.nord, 'Hansa anrufen'));
  assert.equal(plain.json.summary, '1 Eintrag erkannt');
  // A script never lets an unchecked token through.
  assertRefused(await ask({ ping: true }, 'a.b.c'), 401, 'UNAUTHORIZED');
  // Bad rules are refused whole; the previous script stays.
  assert.equal((await script(gateway.base, [{ on: 'ping', status: 'x', json: 1 }])).status, 400);
  assert.equal((await ask({ ping: true })).status, 503);
  // An empty script ends the scripting.
  await script(gateway.base, []);
  assert.equal((await ask({ ping: true })).status, 200);
});

test('a scripted delay holds only that answer; the gateway stops without waiting it out', async (t) => {
  const gateway = await privateGateway(t, { capture_script: true });
  const token = await signedInAt(gateway.base, 'anna@demo.rivo');
  await script(gateway.base, [{ on: 'text', contains: 'langsam', delay_ms: 600000, json: { entries: [] } }]);
  const slow = capture(token, analysis(ids.nord, 'langsam'), { base: gateway.base });
  // Other requests are answered meanwhile, analyses included.
  assert.equal((await capture(token, analysis(ids.nord, 'Hansa anrufen'), { base: gateway.base })).status, 200);
  // Answered, not cut off: the stop ended the wait instead of its grace time running out.
  const [exit, reply] = await Promise.all([gateway.stop(), slow]);
  assert.equal(reply.status, 503);
  assert.equal(reply.json.error, 'UNAVAILABLE');
  assert.deepEqual(exit, { code: 0, signal: null });
});

// One change among many subscribers on a private gateway with long-lived tokens: each is checked
// under its own session.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { ids, key, demoPassword, newClient, waitFor as waitForMs, rawJoin, heard } from './helpers.mjs';
import { privateGateway } from './gateways.mjs';

const waitFor = (check, ms = 10000) => waitForMs(check, ms);

async function accessToken(base, email) {
  const res = await fetch(`${base}/auth/v1/token?grant_type=password`, {
    method: 'POST',
    headers: { apikey: key, 'content-type': 'application/json' },
    body: JSON.stringify({ email, password: demoPassword }),
  });
  assert.equal(res.status, 200);
  return (await res.json()).access_token;
}


test('one change among 72 subscribers: each is checked under its own session', async (t) => {
  // Tokens that outlive the sign-ins of all subscribers, which may run side by side.
  const gateway = await privateGateway(t, { jwt_lifetime_seconds: 600, password_threads: 8 });
  const filter = `user_id=eq.${ids.ben}`;
  // Ben's sessions, among them Frieda's (unfiltered: she may not name Ben's rows, nor read them) and
  // signed-out ones of Ben's, near the start and the end: more subscribers than the gateway checks
  // in one round trip.
  const who = Array.from({ length: 72 }, (_, i) => (i === 5 || i === 67 ? 'frieda@fremd.rivo' : 'ben@demo.rivo'));
  const signedOut = new Set([3, 66, 71]);
  const tokens = [];
  for (let i = 0; i < who.length; i += 10) {
    tokens.push(...(await Promise.all(who.slice(i, i + 10).map((email) => accessToken(gateway.base, email)))));
  }
  const subscribers = [];
  for (let i = 0; i < who.length; i += 10) {
    subscribers.push(...(await Promise.all(tokens.slice(i, i + 10).map((token, j) =>
      rawJoin(gateway.base, token, `realtime:many-${i + j}`, who[i + j] === 'ben@demo.rivo' ? filter : undefined)))));
  }
  t.after(() => subscribers.forEach((s) => s.ws.close()));
  for (const i of signedOut) {
    const res = await fetch(`${gateway.base}/auth/v1/logout?scope=local`, {
      method: 'POST',
      headers: { apikey: key, Authorization: `Bearer ${tokens[i]}` },
    });
    assert.ok(res.ok, `sign-out answered ${res.status}`);
  }

  const writer = newClient();
  assert.equal((await writer.auth.signInWithPassword({ email: 'ben@demo.rivo', password: demoPassword })).error, null);
  // A row of this test's own, made after the sign-outs: other files change Ben's older
  // notifications, and a subscriber may rightly hear those before it signs out.
  const { data: target, error: made } = await writer.rpc('conformance_notify', { p_user_id: ids.ben, p_title: 'Fanout' });
  assert.equal(made, null);
  assert.equal((await writer.rpc('mark_notification_read', { p_notification_id: target })).error, null);

  const hears = (i) => who[i] === 'ben@demo.rivo' && !signedOut.has(i);
  assert.ok(await waitFor(() => subscribers.every((s, i) => !hears(i) || heard(s, target))),
    `silent: ${subscribers.flatMap((s, i) => (hears(i) && !heard(s, target) ? [i] : [])).join(', ')}`);
  // A later change heard by a live subscriber: the first one has been dealt with for everyone.
  const { data: sentinel } = await writer.rpc('conformance_notify', { p_user_id: ids.ben, p_title: 'Sentinel' });
  assert.ok(await waitFor(() => heard(subscribers[0], sentinel)));
  const silent = subscribers.filter((s, i) => !hears(i));
  await Promise.all(silent.map((s) => s.ping()));
  // Only the two changes of this test count: other test files share the database, and a silent
  // subscriber may rightly have heard one of theirs before its sign-out.
  const heardOurs = (s) => heard(s, target) || heard(s, sentinel);
  assert.deepEqual(subscribers.flatMap((s, i) => (!hears(i) && heardOurs(s) ? [i] : [])), []);
});

test('a signed-out subscriber checked first does not hide a change from those after it', async (t) => {
  // A fresh gateway: the row check is prepared by the first subscriber's transaction, which fails
  // at its session check, so those after it find the check not prepared yet.
  const gateway = await privateGateway(t, { jwt_lifetime_seconds: 600 });
  const filter = `user_id=eq.${ids.ben}`;
  const tokens = [];
  for (let i = 0; i < 3; i += 1) tokens.push(await accessToken(gateway.base, 'ben@demo.rivo'));
  // Joined one after the other: the gateway checks subscribers in the order their sockets came.
  const subscribers = [];
  for (const [i, token] of tokens.entries()) subscribers.push(await rawJoin(gateway.base, token, `realtime:first-${i}`, filter));
  t.after(() => subscribers.forEach((s) => s.ws.close()));
  const res = await fetch(`${gateway.base}/auth/v1/logout?scope=local`, {
    method: 'POST',
    headers: { apikey: key, Authorization: `Bearer ${tokens[0]}` },
  });
  assert.ok(res.ok, `sign-out answered ${res.status}`);

  const writer = newClient();
  assert.equal((await writer.auth.signInWithPassword({ email: 'ben@demo.rivo', password: demoPassword })).error, null);
  const { data: target, error } = await writer.rpc('conformance_notify', { p_user_id: ids.ben, p_title: 'Erster abgemeldet' });
  assert.equal(error, null);
  assert.ok(await waitFor(() => heard(subscribers[1], target) && heard(subscribers[2], target)),
    `heard: ${subscribers.map((s) => heard(s, target)).join(', ')}`);
  await subscribers[0].ping();
  assert.equal(heard(subscribers[0], target), false);
});

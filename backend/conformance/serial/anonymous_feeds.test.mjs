// 1,000 change-feed sockets with the public key alone, from four addresses, each joining a channel
// without a user's token and sending heartbeats: such a join serves nobody (every feed the page
// follows needs a user), so it neither keeps the socket's place nor lifts the join deadline. A
// member signs in from another address, reads and subscribes to a change feed within a second;
// anonymous reads, /health, sign-up and recovery are answered; the sockets are closed after the
// join deadline (10 s) although they keep their heartbeat.
// Runs alone: it needs thousands of the machine's sockets.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { authHeaders, rawFrom, uniqueEmail, waitFor } from '../helpers.mjs';
import { privateGateway } from '../gateways.mjs';
import { warmedUp, feedSocket, quietSignInBound, memberServed } from '../hostile.mjs';

const sockets = 1000;

test('1,000 anonymous joins with heartbeats from four addresses: a member of another address is served, the sockets are closed', async (t) => {
  const gateway = await warmedUp(await privateGateway(t));
  const bound = await quietSignInBound(gateway.base, '127.0.0.91');
  const feeds = Array.from({ length: sockets }, (_, i) => feedSocket(gateway.base, `127.0.0.${100 + (i % 4)}`));
  const heartbeats = setInterval(() => {
    for (const f of feeds) if (f.upgraded()) f.send({ topic: 'phoenix', event: 'heartbeat', payload: {}, ref: 'beat' });
  }, 2000);
  t.after(() => {
    clearInterval(heartbeats);
    feeds.forEach((f) => f.socket.destroy());
  });
  assert.ok(await waitFor(() => feeds.every((f) => f.answered()), 30000), `${feeds.filter((f) => !f.answered()).length} unanswered`);
  const upgraded = feeds.filter((f) => f.upgraded());
  const opened = performance.now();
  upgraded.forEach((f, i) => f.join(`realtime:anonym-${i}`, undefined, undefined));
  const joined = (f) => f.messages().some((m) => m.event === 'phx_reply' && m.payload.status === 'ok');
  assert.ok(await waitFor(() => upgraded.every((f) => joined(f) || f.closed), 20000), `${upgraded.filter((f) => !joined(f)).length} not joined`);

  await memberServed(gateway.base, '127.0.0.91', bound);
  const json = { ...authHeaders(), 'content-type': 'application/json' };
  const answers = {
    health: await rawFrom('127.0.0.92', 'GET', '/health', {}, undefined, gateway.base),
    read: await rawFrom('127.0.0.92', 'GET', '/rest/v1/roles?select=key', authHeaders(), undefined, gateway.base),
    signUp: await rawFrom('127.0.0.93', 'POST', '/auth/v1/signup', json,
      JSON.stringify({ email: uniqueEmail('anonym'), password: 'eigenes-konto-1' }), gateway.base),
    recovery: await rawFrom('127.0.0.94', 'POST', '/auth/v1/recover', json, JSON.stringify({ email: 'ben@demo.rivo' }), gateway.base),
  };
  // Anon may read none of the tables: the read is answered, not refused for want of room.
  const expected = { health: 200, read: 401, signUp: 200, recovery: 200 };
  for (const [what, res] of Object.entries(answers)) assert.equal(res.status, expected[what], `${what}: ${res.body}`);
  // While nobody else needed the room, each of them got its socket.
  assert.equal(upgraded.length, sockets);

  assert.ok(await waitFor(() => feeds.every((f) => f.closed), 30000), `${feeds.filter((f) => !f.closed).length} still open`);
  const seconds = (performance.now() - opened) / 1000;
  assert.ok(seconds < 25, `closed after ${Math.round(seconds)} s`);
});

// 1,100 TCP connections that never send a byte, more than the gateway's 1,024 connections: from
// one address they meet the cap on connections per client; from eight, opened again as soon as the
// gateway closes one (a tenth of a second later), the oldest give their places up to those who connect after them. Either way a
// member of an organization signs in from another address, reads and subscribes to a change feed
// within a second, and the silent connections are closed after the deadline for a first head
// (head_timeout_ms, 5 s), not after the idle timeout of a minute.
// Runs alone: it needs thousands of the machine's sockets.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { authHeaders, rawFrom, waitFor } from '../helpers.mjs';
import { privateGateway } from '../gateways.mjs';
import { warmedUp, connect, quietSignInBound, memberServed, statusOf } from '../hostile.mjs';

const silent = 1100;

test('1,100 silent connections from one address: 256 are taken, a member of another address is served, all are closed after the head deadline', async (t) => {
  const gateway = await warmedUp(await privateGateway(t));
  const bound = await quietSignInBound(gateway.base, '127.0.0.41');
  const started = performance.now();
  const conns = Array.from({ length: silent }, () => connect(gateway.base, '127.0.0.40'));
  t.after(() => conns.forEach((c) => c.socket.destroy()));
  await Promise.all(conns.map((c) => c.ready));
  // Those over the cap are answered 429 while there is room for refusals, then simply closed.
  assert.ok(await waitFor(() => conns.filter((c) => !c.closed).length === 256, 10000),
    `${conns.filter((c) => !c.closed).length} open`);
  assert.ok(conns.some((c) => statusOf(c) === 429 && c.received.includes('Too many connections from this address')));
  await memberServed(gateway.base, '127.0.0.41', bound);
  const health = await rawFrom('127.0.0.42', 'GET', '/health', {}, undefined, gateway.base);
  assert.equal(health.status, 200);
  assert.ok(await waitFor(() => conns.every((c) => c.closed), 20000), `${conns.filter((c) => !c.closed).length} still open`);
  const seconds = (performance.now() - started) / 1000;
  assert.ok(seconds < 20, `closed after ${Math.round(seconds)} s`);
});

test('1,100 silent connections from eight addresses, opened again when closed: a member of another address is served', async (t) => {
  const gateway = await warmedUp(await privateGateway(t));
  const bound = await quietSignInBound(gateway.base, '127.0.0.51');
  let attacking = true;
  let opened = 0;
  const live = new Set();
  const open = (i) => {
    if (!attacking) return;
    opened += 1;
    const c = connect(gateway.base, `127.0.0.${60 + (i % 8)}`);
    live.add(c);
    c.socket.on('close', () => {
      live.delete(c);
      setTimeout(() => open(i), 100);
    });
  };
  t.after(() => {
    attacking = false;
    for (const c of live) c.socket.destroy();
  });
  for (let i = 0; i < silent; i += 1) open(i);
  // The gateway is full: a client without a token that connects now takes an old one's place.
  assert.ok(await waitFor(() => opened >= silent + 76, 20000), `${opened} opened`);
  const settings = await rawFrom('127.0.0.52', 'GET', '/auth/v1/settings', authHeaders(), undefined, gateway.base);
  assert.equal(settings.status, 200, settings.body);
  await memberServed(gateway.base, '127.0.0.51', bound);
  // Again after the first ones have met their head deadline and were opened anew.
  await new Promise((resolve) => setTimeout(resolve, 6000));
  await memberServed(gateway.base, '127.0.0.51', bound);
  attacking = false;
});

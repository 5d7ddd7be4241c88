// One client floods the sign-in with 300 concurrent wrong passwords, each for another address:
// its guesses cost at most its limit of password checks, the rest are refused at once, and a
// correct sign-in and a read of another client answer within a second meanwhile.
// Runs alone: the one-second bound needs the machine's cores. A machine on which a sign-in takes
// most of a second even when nothing else runs (a sanitizer build under load) gets three times its
// own quiet sign-in instead; without the limits the sign-in waited minutes behind the guesses.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { authHeaders, demoPassword, rawFrom, waitFor } from '../helpers.mjs';
import { privateGateway } from '../gateways.mjs';
import { warmedUp } from '../hostile.mjs';

const json = { ...authHeaders(), 'content-type': 'application/json' };
const signIn = (base, from, email, password) =>
  rawFrom(from, 'POST', '/auth/v1/token?grant_type=password', json, JSON.stringify({ email, password }), base);

async function timed(work) {
  const started = performance.now();
  const res = await work();
  return { ...res, ms: performance.now() - started };
}

test('300 concurrent wrong sign-ins of one client: another client signs in and reads within a second', async (t) => {
  const gateway = await warmedUp(await privateGateway(t));
  const quiet = [];
  for (let i = 0; i < 3; i++) {
    const alone = await timed(() => signIn(gateway.base, '127.0.0.6', 'greta@demo.rivo', demoPassword));
    assert.equal(alone.status, 200, alone.body);
    quiet.push(alone.ms);
  }
  const bound = Math.max(1000, 3 * quiet.sort((a, b) => a - b)[1]);
  let answered = 0;
  const flood = Array.from({ length: 300 }, (_, i) =>
    signIn(gateway.base, '127.0.0.5', `geraten-${i}@flut.test`, 'falsch-123').finally(() => { answered += 1; }));
  // What is refused at once has been answered (or ten seconds have passed, as they do when every
  // guess waits for its password check); the checks of the rest are still running.
  await waitFor(() => answered >= 250, 10000);
  assert.ok(answered < 300, 'the flood still runs');
  const own = await timed(() => signIn(gateway.base, '127.0.0.6', 'greta@demo.rivo', demoPassword));
  assert.equal(own.status, 200, own.body);
  const read = await timed(() => rawFrom('127.0.0.6', 'GET', '/rest/v1/roles?select=key',
    authHeaders(JSON.parse(own.body).access_token), undefined, gateway.base));
  assert.equal(read.status, 200, read.body);
  assert.ok(own.ms < bound, `the sign-in took ${Math.round(own.ms)} ms (bound ${Math.round(bound)} ms)`);
  assert.ok(read.ms < bound, `the read took ${Math.round(read.ms)} ms (bound ${Math.round(bound)} ms)`);

  const answers = await Promise.all(flood);
  const kinds = {};
  for (const a of answers) {
    const body = JSON.parse(a.body);
    const kind = body.error_code ? `${a.status} ${body.error_code}: ${body.msg}` : `${a.status} ${body.message}`;
    kinds[kind] = (kinds[kind] ?? 0) + 1;
  }
  const checked = kinds['400 invalid_credentials: Invalid login credentials'] ?? 0;
  const refused = kinds['429 over_request_rate_limit: Too many requests'] ?? 0;
  // Past the client's 256 connections the rest are refused as they connect.
  const capped = kinds['429 Too many connections from this address'] ?? 0;
  assert.ok(capped <= 300 - 256, JSON.stringify(kinds));
  assert.equal(checked + refused + capped, 300, JSON.stringify(kinds));
  // At most the client's limit of passwords was checked (30 a minute).
  assert.ok(checked <= 30, JSON.stringify(kinds));
});

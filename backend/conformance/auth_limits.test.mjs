// Account limits: failed sign-ins per address and client and per client, password changes per user.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { newClient, uniqueEmail, rawFrom, authHeaders, createClient, memoryStorage, key, demoPassword, waitFor } from './helpers.mjs';
import { privateGateway } from './gateways.mjs';

async function newAccount(password = 'anfang-123') {
  const email = uniqueEmail();
  const client = newClient();
  const { data, error } = await client.auth.signUp({ email, password, options: { data: { full_name: 'Neu Nutzer' } } });
  assert.equal(error, null);
  assert.ok(data.session, 'sign-up without confirmation signs in');
  return { client, email, password, session: data.session };
}

const signInBody = (email, password) => JSON.stringify({ email, password });
const signInFrom = (address, email, password) =>
  rawFrom(address, 'POST', '/auth/v1/token?grant_type=password', { ...authHeaders(), 'content-type': 'application/json' },
    signInBody(email, password));

test('failed sign-ins are throttled per address and client, parallel guesses included; the owner elsewhere still signs in', async () => {
  const { email, password } = await newAccount();
  // 30 guesses at once from one client: the limit (10 a minute) holds for parallel ones too.
  const guesses = await Promise.all(Array.from({ length: 30 }, () => signInFrom('127.0.0.2', email, 'wrong-one')));
  const statuses = guesses.map((g) => g.status);
  assert.equal(statuses.filter((s) => s === 400).length, 10, statuses.join(' '));
  assert.equal(statuses.filter((s) => s === 429).length, 20);
  assert.equal(JSON.parse(guesses.find((g) => g.status === 429).body).msg, 'Too many requests');
  // The owner from that client gets the limit's text, even with the right password ...
  const blocked = await signInFrom('127.0.0.2', email, password);
  assert.equal(blocked.status, 429);
  // ... and from elsewhere signs in at once.
  const owner = await signInFrom('127.0.0.3', email, password);
  assert.equal(owner.status, 200, owner.body);
  // Successful sign-ins do not use up the limit.
  for (let i = 0; i < 12; i += 1) assert.equal((await signInFrom('127.0.0.4', email, password)).status, 200);
});

test('failed sign-ins are limited per client across addresses before any password is checked', async (t) => {
  const gateway = await privateGateway(t, { sign_in_attempts_per_client_per_minute: 5 });
  const from = (address, email, password) =>
    rawFrom(address, 'POST', '/auth/v1/token?grant_type=password', { ...authHeaders(), 'content-type': 'application/json' },
      signInBody(email, password), gateway.base);
  // Each guess for another address: the limit per address never applies.
  const answers = [];
  for (let i = 0; i < 7; i += 1) answers.push((await from('127.0.0.7', uniqueEmail(`streu-${i}`), 'falsch-123')).status);
  assert.deepEqual(answers, [400, 400, 400, 400, 400, 429, 429]);
  // That client now reads the limit's text even with a right password; another client signs in.
  const blocked = await from('127.0.0.7', 'ben@demo.rivo', demoPassword);
  assert.deepEqual([blocked.status, JSON.parse(blocked.body).msg], [429, 'Too many requests']);
  assert.equal((await from('127.0.0.8', 'ben@demo.rivo', demoPassword)).status, 200);
  // Right passwords give their places back.
  for (let i = 0; i < 6; i += 1) assert.equal((await from('127.0.0.9', 'ben@demo.rivo', demoPassword)).status, 200);
  assert.equal((await from('127.0.0.9', uniqueEmail('streu'), 'falsch-123')).status, 400);
});

test('password changes are limited per user, so the current password cannot be guessed through them', async (t) => {
  const gateway = await privateGateway(t, { password_changes_per_hour: 3 });
  const email = uniqueEmail('grenze');
  const client = createClient(gateway.base, key, {
    auth: { storage: memoryStorage(), persistSession: true, autoRefreshToken: false, detectSessionInUrl: false },
  });
  assert.equal((await client.auth.signUp({ email, password: 'grenze-000' })).error, null);
  const answers = [];
  for (let i = 1; i <= 4; i += 1) {
    const { error } = await client.auth.updateUser({ password: `grenze-${String(i).padStart(3, '0')}` });
    answers.push(error?.status ?? 200);
  }
  assert.deepEqual(answers, [200, 200, 200, 429]);
});

test('a full queue of sign-ins refuses the clients that fill it, as busy, and takes the next comer', async (t) => {
  const gateway = await privateGateway(t, { password_threads: 1, password_queue_limit: 16, password_queue_per_client: 8 });
  const from = (address, email, password) =>
    rawFrom(address, 'POST', '/auth/v1/token?grant_type=password', { ...authHeaders(), 'content-type': 'application/json' },
      signInBody(email, password), gateway.base);
  // Six clients keep eight wrong sign-ins each in flight, sending the next as soon as one is
  // answered: three times what the queue holds, all the time.
  const kinds = {};
  let flooding = true;
  const floodLoop = async (address, n) => {
    while (flooding) {
      const answer = await from(address, uniqueEmail(`voll-${n}`), 'falsch-123');
      const kind = `${answer.status} ${JSON.parse(answer.body).error_code}`;
      kinds[kind] = (kinds[kind] ?? 0) + 1;
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
  };
  const flood = Array.from({ length: 48 }, (_, i) => floodLoop(`127.0.3.${1 + (i % 6)}`, i));
  await waitFor(() => (kinds['503 server_busy'] ?? 0) + (kinds['429 over_request_rate_limit'] ?? 0) > 0, 5000);
  const own = await from('127.0.3.20', 'ben@demo.rivo', demoPassword);
  flooding = false;
  await Promise.all(flood);
  assert.equal(own.status, 200, own.body);
  // Refused as the server's state, not as the callers' fault.
  assert.deepEqual(Object.keys(kinds).sort(), ['400 invalid_credentials', '503 server_busy'], JSON.stringify(kinds));
});

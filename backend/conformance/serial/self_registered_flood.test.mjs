// Anyone may sign up, and an account of its own belongs to no organization. Such accounts open
// 1,100 keep-alive connections, each sending a read with the account's token and staying open:
// one account gets its cap of connections per user (64), twenty accounts fill the connections up
// to those reserved for members of an organization, and either way a member signs in from another
// address, reads and subscribes to a change feed within a second. An account that joins an
// organization reaches the reserve at once, and loses it when it leaves.
// Runs alone: it needs thousands of the machine's sockets.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { ids, authHeaders, rawFrom, uniqueEmail, waitFor } from '../helpers.mjs';
import { adminSql } from '../admin.mjs';
import { privateGateway } from '../gateways.mjs';
import { warmedUp, connect, quietSignInBound, memberServed, answersOf, answeredOrClosed, statusOf } from '../hostile.mjs';

const connections = 1100;

// A new account's access token and id, signed up from `from`.
async function selfRegistered(base, from) {
  const res = await rawFrom(from, 'POST', '/auth/v1/signup', { ...authHeaders(), 'content-type': 'application/json' },
    JSON.stringify({ email: uniqueEmail('eigen'), password: 'eigenes-konto-1' }), base);
  assert.equal(res.status, 200, res.body);
  const { access_token: token, user } = JSON.parse(res.body);
  return { token, id: user.id };
}

// A keep-alive connection from `from` that sends one read with `token` and stays open.
function keptRead(base, from, token) {
  const c = connect(base, from);
  c.ready.then(() => c.socket.write(
    `GET /rest/v1/roles?select=key HTTP/1.1\r\nHost: ${new URL(base).host}\r\napikey: ${authHeaders().apikey}\r\n` +
    `Authorization: Bearer ${token}\r\n\r\n`));
  return c;
}


async function flood(t, base, tokenOf) {
  const conns = Array.from({ length: connections }, (_, i) => keptRead(base, `127.0.0.${70 + (i % 5)}`, tokenOf(i)));
  return { conns, counts: await answersOf(t, conns) };
}

test('1,100 keep-alive connections of one self-registered account: 64 are served, a member of another address is served', async (t) => {
  const gateway = await warmedUp(await privateGateway(t));
  const bound = await quietSignInBound(gateway.base, '127.0.0.81');
  const { token } = await selfRegistered(gateway.base, '127.0.0.82');
  const { conns, counts } = await flood(t, gateway.base, () => token);
  assert.equal(counts[200], 64, JSON.stringify(counts));
  // The rest are answered 429 while there is room for refusals, or closed (before their head was
  // read, when the gateway was full, or after that).
  assert.equal((counts[429] ?? 0) + (counts[0] ?? 0), connections - 64, JSON.stringify(counts));
  assert.match(conns.find((c) => statusOf(c) === 429).received, /Too many connections for this user/);
  await memberServed(gateway.base, '127.0.0.81', bound);
  assert.equal(conns.filter((c) => statusOf(c) === 200 && !c.closed).length, 64);
});

test('1,100 keep-alive connections of twenty self-registered accounts leave the reserve to members of an organization', async (t) => {
  const gateway = await warmedUp(await privateGateway(t));
  const bound = await quietSignInBound(gateway.base, '127.0.0.81');
  const accounts = [];
  for (let i = 0; i < 20; i += 1) accounts.push(await selfRegistered(gateway.base, `127.0.1.${i + 1}`));
  const { counts } = await flood(t, gateway.base, (i) => accounts[i % 20].token);
  // 1,024 connections, of which a sixteenth is kept for members; the kept-alive connections of the
  // warm-up and the sign-ups may still hold some of the others.
  assert.ok(counts[200] >= 900 && counts[200] <= 960, JSON.stringify(counts));
  assert.equal((counts[503] ?? 0) + (counts[0] ?? 0), connections - counts[200], JSON.stringify(counts));
  await memberServed(gateway.base, '127.0.0.81', bound);
});

test('who is a member is read again when a membership changes: an account that joins an organization reaches the reserve', async (t) => {
  const gateway = await warmedUp(await privateGateway(t, { max_connections: 48, reserved_connections: 8 }));
  const filler = await selfRegistered(gateway.base, '127.0.0.82');
  const joiner = await selfRegistered(gateway.base, '127.0.0.83');
  const conns = [];
  t.after(() => conns.forEach((c) => c.socket.destroy()));
  // Connections of the filler until one finds no place (kept-alive ones of others may close).
  const fill = async () => {
    for (;;) {
      const c = keptRead(gateway.base, '127.0.0.84', filler.token);
      conns.push(c);
      assert.ok(await waitFor(() => answeredOrClosed(c), 5000));
      if (statusOf(c) === 503) return;
      assert.equal(statusOf(c), 200, c.received);
    }
  };
  const read = () => rawFrom('127.0.0.85', 'GET', '/rest/v1/roles?select=key',
    { ...authHeaders(joiner.token), connection: 'close' }, undefined, gateway.base);
  await fill();
  assert.equal((await read()).status, 503);
  adminSql(`INSERT INTO public.organization_members (organization_id, user_id, role_key, status)
            VALUES ('${ids.org}', '${joiner.id}', 'sales', 'active');`);
  t.after(() => adminSql(`DELETE FROM public.organization_members WHERE user_id = '${joiner.id}';`));
  assert.ok(await waitFor(async () => (await read()).status === 200, 1000), 'the new member is not served');
  adminSql(`DELETE FROM public.organization_members WHERE user_id = '${joiner.id}';`);
  assert.ok(await waitFor(async () => {
    await fill();
    return (await read()).status === 503;
  }, 1000), 'the former member is still served');
});

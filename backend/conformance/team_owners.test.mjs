// Two owners of one organization who act on each other at the same moment (demote, deactivate, or one
// of them deleting their account while their other session acts on the second owner) leave it with an
// active owner, whichever request arrives first. Several organizations of two owners race at once;
// before every round each is set back to its two owners.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { signedIn } from './helpers.mjs';
import { adminSql } from './admin.mjs';

const pairs = Array.from({ length: 6 }, (_, k) => ({
  org: `10000000-0000-4000-8000-00000000007${k}`,
  workspace: `20000000-0000-4000-8000-00000000007${k}`,
  a: { id: `30000000-0000-4000-8000-00000000071${k}`, email: `wett-${k}-a@pruef.rivo` },
  b: { id: `30000000-0000-4000-8000-00000000072${k}`, email: `wett-${k}-b@pruef.rivo` },
}));
const orgList = pairs.map((p) => `'${p.org}'`).join(', ');
const userList = pairs.flatMap((p) => [`'${p.a.id}'`, `'${p.b.id}'`]).join(', ');

// Both accounts of every pair exist (again, after a deletion), are active owners of their organization
// and its workspace, unlocked, and their sessions run (again) as if just signed in, so the tokens of
// the first sign-in serve every round.
const sessionRows = [];
const reset = () => `
INSERT INTO auth.users (id, email, encrypted_password, email_confirmed_at)
SELECT u.id::uuid, u.email, a.encrypted_password, now()
  FROM (VALUES ${pairs.flatMap((p) => [`('${p.a.id}', '${p.a.email}')`, `('${p.b.id}', '${p.b.email}')`]).join(', ')}) AS u (id, email)
  CROSS JOIN (SELECT encrypted_password FROM auth.users WHERE email = 'anna@demo.rivo') a
ON CONFLICT DO NOTHING;
INSERT INTO public.organizations (id, name)
VALUES ${pairs.map((p, k) => `('${p.org}', 'Wettlauf ${k} GmbH')`).join(', ')} ON CONFLICT DO NOTHING;
INSERT INTO public.workspaces (id, organization_id, name)
VALUES ${pairs.map((p, k) => `('${p.workspace}', '${p.org}', 'Wettlauf ${k}')`).join(', ')} ON CONFLICT DO NOTHING;
INSERT INTO public.organization_members AS m (organization_id, user_id, role_key, status)
VALUES ${pairs.flatMap((p) => [p.a, p.b].map((u) => `('${p.org}', '${u.id}', 'owner', 'active')`)).join(', ')}
ON CONFLICT (organization_id, user_id) DO UPDATE SET role_key = 'owner', status = 'active';
INSERT INTO public.workspace_members (workspace_id, user_id, role_key, status)
VALUES ${pairs.flatMap((p) => [p.a, p.b].map((u) => `('${p.workspace}', '${u.id}', 'owner', 'active')`)).join(', ')}
ON CONFLICT (workspace_id, user_id, role_key) DO UPDATE SET status = 'active';
UPDATE auth.users SET banned = false WHERE id IN (${userList});
${sessionRows.length === 0 ? '' : `INSERT INTO auth.sessions (id, user_id, last_auth_at)
VALUES ${sessionRows.map(([id, user]) => `('${id}', '${user}', now())`).join(', ')}
ON CONFLICT (id) DO UPDATE SET ended_at = NULL, last_auth_at = now();`}
`;
// The number of active owners of every pair's organization, in the order of `pairs`, then the reset.
const countThenReset = () => adminSql(`SELECT count(m.user_id) FROM unnest(ARRAY[${orgList}]::uuid[]) WITH ORDINALITY AS o (id, n)
  LEFT JOIN public.organization_members m ON m.organization_id = o.id AND m.role_key = 'owner' AND m.status = 'active'
  GROUP BY o.n ORDER BY o.n;
${reset()}`).trim().split('\n').slice(0, pairs.length).map(Number);

// Per pair, sessions of a and b; a has a second one, for the races in which a deletes the account.
let sessions;
const sessionOf = (token) => JSON.parse(Buffer.from(token.split('.')[1], 'base64url').toString()).session_id;

before(async () => {
  adminSql(reset());
  // One pair after the other: the suite's files sign in from one address, whose queue of waiting
  // password checks the gateway bounds.
  sessions = [];
  for (const p of pairs) {
    const [a, a2, b] = await Promise.all([p.a.email, p.a.email, p.b.email].map((e) => signedIn(e)));
    for (const [signed, user] of [[a, p.a], [a2, p.a], [b, p.b]]) sessionRows.push([sessionOf(signed.session.access_token), user.id]);
    sessions.push({ a: a.client, a2: a2.client, b: b.client });
  }
});

// Each race: two calls, [session, function, arguments for the pair], sent at once.
const demote = (who) => ['set_org_role', (p) => ({ _user_id: p[who].id, _role_key: 'admin' })];
const deactivate = (who) => ['deactivate_member', (p) => ({ _user_id: p[who].id })];
const deleteAccount = ['delete_my_account', () => ({})];
// [name, rounds per order, first call, second call].
const races = [
  ['mutual demotion', 4, ['a', ...demote('b')], ['b', ...demote('a')]],
  ['mutual deactivation', 4, ['a', ...deactivate('b')], ['b', ...deactivate('a')]],
  ['demotion against deactivation', 4, ['a', ...demote('b')], ['b', ...deactivate('a')]],
  ['account deletion against demotion', 3, ['a', ...deleteAccount], ['a2', ...demote('b')]],
  ['account deletion against deactivation', 3, ['a', ...deleteAccount], ['a2', ...deactivate('b')]],
];

test('owners acting on each other at once always leave an active owner', async () => {
  const outcomes = [];
  for (const [name, rounds, first, second] of races) {
    for (const [label, calls] of [['in order', [first, second]], ['reversed', [second, first]]]) {
      for (let round = 0; round < rounds; round += 1) {
        const answers = await Promise.all(pairs.map((p, k) => Promise.all(
          calls.map(([who, fn, args]) => sessions[k][who].rpc(fn, args(p))))));
        const owners = countThenReset();
        pairs.forEach((_, k) => outcomes.push([`${name}, ${label}, round ${round + 1}, pair ${k}`, owners[k],
          answers[k].map(({ error }) => (error ? error.message : 'ok')).join(' / ')]));
      }
    }
  }
  const ownerless = outcomes.filter(([, owners]) => owners === 0);
  assert.deepEqual(ownerless, [], `${ownerless.length} of ${outcomes.length} races left no active owner`);
  // The races were real: in every kind one of the two changes went through at least once.
  for (const [name] of races) {
    assert.ok(outcomes.some(([race, owners]) => race.startsWith(`${name},`) && owners === 1), name);
  }
});

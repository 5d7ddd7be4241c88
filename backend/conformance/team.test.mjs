// Team administration: invitations (code shown once, kept as a hash, mailed, single-use, expiring,
// bound to the address), the rank rules and error codes of the role functions, and deactivation.
// The role changes run in an organization of their own (team_fixtures.sql) on fresh members.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { signedIn, newClient, uniqueEmail, mailsTo, demoPassword, ids } from './helpers.mjs';
import { adminSql } from './admin.mjs';

const fixtures = readFileSync(new URL('./team_fixtures.sql', import.meta.url), 'utf8');

const pruef = {
  org: '10000000-0000-4000-8000-000000000060',
  ost: '20000000-0000-4000-8000-000000000060',
  west: '20000000-0000-4000-8000-000000000061',
  otto: '30000000-0000-4000-8000-000000000061',
  ada: '30000000-0000-4000-8000-000000000062',
  mara: '30000000-0000-4000-8000-000000000063',
  sven: '30000000-0000-4000-8000-000000000064',
  vera: '30000000-0000-4000-8000-000000000065',
  ida: '30000000-0000-4000-8000-000000000066',
};
const CODE = /^[A-HJ-NP-Z2-9]{5}(-[A-HJ-NP-Z2-9]{5}){3}$/;

const setMailFails = (fails) => adminSql(`UPDATE outbox.settings SET delivery_fails = ${fails};`);

let otto, ada, mara, sven, vera, ida, clara, frieda, loner;
before(async () => {
  adminSql(fixtures);
  [otto, ada, mara, sven, vera, ida, clara, frieda] = (await Promise.all(
    ['otto@pruef.rivo', 'ada@pruef.rivo', 'mara@pruef.rivo', 'sven@pruef.rivo', 'vera@pruef.rivo', 'ida@pruef.rivo',
      'clara@demo.rivo', 'frieda@fremd.rivo'].map((e) => signedIn(e)),
  )).map((s) => s.client);
  loner = (await signUp(uniqueEmail('loner'))).client;
});

async function signUp(email) {
  const client = newClient();
  const { data, error } = await client.auth.signUp({ email, password: demoPassword });
  assert.equal(error, null);
  return { client, id: data.user.id, email };
}

// An invitation that must be made: create_invitation refuses with 200 and {ok: false, error}.
async function invite(client, params) {
  const { data, error } = await client.rpc('create_invitation', params);
  assert.equal(error, null, JSON.stringify(error));
  assert.equal(data?.ok, true, JSON.stringify(data));
  return data;
}

const roles = (workspaceIds, roleKey) => workspaceIds.map((id) => ({ workspace_id: id, role_key: roleKey }));

// A new member of the test organization, invited by otto and joined through the invitation.
async function member(orgRole, workspaceIds = [pruef.ost]) {
  const email = uniqueEmail(`team-${orgRole}`);
  const created = await invite(otto, { _email: email, _org_role_key: orgRole, _workspace_roles: roles(workspaceIds, orgRole) });
  const joined = await signUp(email);
  const accepted = await joined.client.rpc('accept_invitation', { _token: created.token });
  assert.deepEqual([accepted.error, accepted.data?.ok], [null, true]);
  return joined;
}

async function refusal(client, fn, args) {
  const { data, error } = await client.rpc(fn, args);
  if (fn === 'create_invitation') return error ? `error: ${error.message}` : data.ok ? 'ok' : data.error;
  return error ? error.message : 'ok';
}

async function orgRow(userId) {
  const { data } = await otto.from('organization_members').select('role_key, status').eq('user_id', userId).single();
  return data;
}

async function workspaceRows(userId) {
  const { data } = await otto.from('workspace_members').select('workspace_id, role_key, status').eq('user_id', userId)
    .order('workspace_id').order('role_key');
  return data;
}

test('create_invitation answers the code once, stores only its hash and mails it', async () => {
  const email = uniqueEmail('invitee');
  const created = await invite(otto, {
    _email: `  ${email} `, _full_name: '  Neue Kollegin ', _org_role_key: 'sales',
    _workspace_roles: [...roles([pruef.west, pruef.ost], 'sales'), { workspace_id: pruef.west, role_key: 'sales' }],
  });
  assert.equal(created.ok, true);
  assert.match(created.token, CODE);
  assert.equal(created.email_sent, true);

  const { data: rows, error } = await otto.from('invitations').select('*').eq('id', created.invitation_id);
  assert.equal(error, null);
  assert.deepEqual([rows[0].email, rows[0].full_name, rows[0].status, rows[0].role_key, rows[0].workspace_id],
    [email, 'Neue Kollegin', 'pending', 'sales', pruef.west]);
  const hash = createHash('sha256').update(created.token).digest('hex');
  const readable = JSON.stringify(rows) + JSON.stringify((await otto.from('invitation_workspaces').select('*')).data);
  assert.ok(!readable.includes(created.token) && !readable.includes(hash), 'no readable column holds the code or its hash');
  const codes = await otto.from('invitation_codes').select('*');
  assert.equal(codes.error?.code, 'PGRST205', 'the codes are no relation of the gateway');

  const chosen = await otto.from('invitation_workspaces').select('workspace_id, role_key, position')
    .eq('invitation_id', created.invitation_id).order('position');
  assert.deepEqual(chosen.data, [
    { workspace_id: pruef.west, role_key: 'sales', position: 0 },
    { workspace_id: pruef.ost, role_key: 'sales', position: 1 },
  ]);

  const mails = mailsTo(email);
  assert.equal(mails.length, 1);
  assert.deepEqual([mails[0].kind, mails[0].subject, mails[0].link],
    ['invitation', 'Einladung zu RIVO – Prüfstand GmbH', `belura://invite?token=${created.token}`]);
  assert.ok(mails[0].body.startsWith('Hallo Neue Kollegin,\n') && mails[0].body.includes(`\n${created.token}\n`));

  // The invited account joins with the invited role in both workspaces and the given name.
  const joined = await signUp(email);
  const accepted = await joined.client.rpc('accept_invitation', { _token: ` ${created.token} ` });
  assert.equal(accepted.data.ok, true);
  assert.deepEqual(await orgRow(joined.id), { role_key: 'sales', status: 'active' });
  assert.deepEqual((await workspaceRows(joined.id)).map((r) => r.workspace_id), [pruef.ost, pruef.west]);
  const profile = await otto.from('profiles').select('full_name').eq('id', joined.id).single();
  assert.equal(profile.data.full_name, 'Neue Kollegin');
});

test('an invitation is single-use, expires, can be revoked and binds to the invited address', async () => {
  const fresh = async () => {
    const email = uniqueEmail('bound');
    return { email, ...(await invite(ada, { _email: email, _org_role_key: 'sales', _workspace_roles: roles([pruef.ost], 'sales') })) };
  };
  const cases = [
    ['used', async (inv, account) => {
      assert.equal((await account.client.rpc('accept_invitation', { _token: inv.token })).data.ok, true);
      return account;
    }, 'invitation_accepted'],
    ['expired', async (inv, account) => {
      adminSql(`UPDATE public.invitations SET expires_at = now() - interval '1 second' WHERE id = '${inv.invitation_id}';`);
      return account;
    }, 'invitation_expired'],
    ['revoked', async (inv, account) => {
      assert.equal((await ada.rpc('revoke_invitation', { _invitation_id: inv.invitation_id })).error, null);
      return account;
    }, 'invitation_revoked'],
    // A code of another address reads as unknown, so nobody learns that it exists.
    ['for another address', async () => signUp(uniqueEmail('someone-else')), 'invitation_not_found'],
    ['revoked, for another address', async (inv) => {
      await ada.rpc('revoke_invitation', { _invitation_id: inv.invitation_id });
      return signUp(uniqueEmail('someone-else'));
    }, 'invitation_not_found'],
    ['a code that was never issued', async (inv, account) => ({ ...account, token: `${inv.token}X` }), 'invitation_not_found'],
  ];
  for (const [name, arrange, code] of cases) {
    const inv = await fresh();
    const account = await arrange(inv, await signUp(inv.email));
    const again = await account.client.rpc('accept_invitation', { _token: account.token ?? inv.token });
    assert.deepEqual([again.error, again.data], [null, { ok: false, error: code }], name);
  }
  // A revoked or accepted invitation cannot be revoked again.
  const revoked = await fresh();
  await ada.rpc('revoke_invitation', { _invitation_id: revoked.invitation_id });
  assert.equal((await ada.rpc('revoke_invitation', { _invitation_id: revoked.invitation_id })).error.message, 'invalid_bootstrap');
});

test('the pending invitations read as the team screen asks, newest first, only for inviters', async () => {
  const first = await invite(ada, { _email: uniqueEmail('older'), _org_role_key: 'viewer', _workspace_roles: [] });
  const second = await invite(ada, { _email: uniqueEmail('newer'), _org_role_key: 'viewer', _workspace_roles: [] });
  const read = (client) => client.from('invitations').select('*').eq('organization_id', pruef.org).eq('status', 'pending')
    .order('created_at', { ascending: false });
  const order = (await read(ada)).data.map((r) => r.id);
  assert.ok(order.indexOf(second.invitation_id) < order.indexOf(first.invitation_id));
  for (const [who, client] of [['sven (no team.invite)', sven], ['frieda (other organization)', frieda]]) {
    assert.deepEqual((await read(client)).data, [], who);
    assert.deepEqual((await client.from('invitation_workspaces').select('*').in('invitation_id', order)).data, [], who);
  }
});

test('with the mail switch on, create_invitation still answers the code and reports email_sent false', async () => {
  const email = uniqueEmail('unmailed');
  setMailFails(true);
  let created;
  try {
    created = await invite(ada, { _email: email, _org_role_key: 'sales', _workspace_roles: [] });
  } finally {
    setMailFails(false);
  }
  assert.deepEqual([created.ok, created.email_sent], [true, false]);
  assert.match(created.token, CODE);
  assert.deepEqual(mailsTo(email), []);
});

test('invitation mails are limited per address and per organization; beyond them the code is answered without a mail', async () => {
  const invitee = uniqueEmail('often');
  const sent = [];
  // The address in other letters is the same address.
  for (const email of [invitee, invitee, invitee, ` ${invitee.toUpperCase()} `]) {
    const created = await invite(ada, { _email: email, _org_role_key: 'viewer', _workspace_roles: [] });
    assert.equal(created.ok, true);
    assert.match(created.token, CODE);
    sent.push(created.email_sent);
  }
  assert.deepEqual(sent, [true, true, true, false], 'three mails to one address within an hour');
  assert.deepEqual(mailsTo(invitee).map((m) => m.to), [invitee, invitee, invitee]);

  const already = Number(adminSql(`SELECT count(*) FROM team_private.invitation_mails WHERE organization_id = '${pruef.org}';`));
  adminSql(`UPDATE team_private.invitation_mail_limits SET per_organization_per_hour = ${already + 1};`);
  try {
    const [first, second] = [uniqueEmail('org-first'), uniqueEmail('org-second')];
    const answers = [];
    for (const email of [first, second]) {
      const created = await invite(ada, { _email: email, _org_role_key: 'viewer', _workspace_roles: [] });
      answers.push([created.ok, created.email_sent, mailsTo(email).length]);
    }
    assert.deepEqual(answers, [[true, true, 1], [true, false, 0]], 'the organization\'s last mail of the hour, then none');
    // Another organization's invitations are not counted against this one.
    const mine = Number(adminSql(`SELECT count(*) FROM team_private.invitation_mails WHERE organization_id = '${pruef.org}';`));
    assert.equal(mine, already + 1);
  } finally {
    adminSql('UPDATE team_private.invitation_mail_limits SET per_organization_per_hour = DEFAULT;');
  }
});

test('create_invitation and revoke_invitation refuse with the team codes', async () => {
  const ost = roles([pruef.ost], 'sales');
  const cases = [
    ['no organization', loner, { _email: 'x@test.rivo', _org_role_key: 'sales' }, 'invalid_bootstrap'],
    ['organization without workspace', clara, { _email: 'x@test.rivo', _org_role_key: 'sales' }, 'permission_denied'],
    ['sales has no team.invite', sven, { _email: 'x@test.rivo', _org_role_key: 'sales' }, 'permission_denied'],
    ['viewer', vera, { _email: 'x@test.rivo', _org_role_key: 'viewer' }, 'permission_denied'],
    ['assistant', ida, { _email: 'x@test.rivo', _org_role_key: 'viewer' }, 'permission_denied'],
    ['manager invites an admin', mara, { _email: 'x@test.rivo', _org_role_key: 'admin', _workspace_roles: roles([pruef.ost], 'admin') }, 'not_org_admin'],
    ['manager invites an owner', mara, { _email: 'x@test.rivo', _org_role_key: 'owner' }, 'only_owner_invites_owner'],
    ['admin invites an owner', ada, { _email: 'x@test.rivo', _org_role_key: 'owner' }, 'only_owner_invites_owner'],
    ['admin grants owner in a workspace', ada, { _email: 'x@test.rivo', _org_role_key: 'sales', _workspace_roles: roles([pruef.ost], 'owner') }, 'only_owner_invites_owner'],
    ['workspace without team.invite', mara, { _email: 'x@test.rivo', _org_role_key: 'sales', _workspace_roles: roles([pruef.west], 'sales') }, 'not_allowed_to_manage_workspace_members'],
    ['workspace of another organization', ada, { _email: 'x@test.rivo', _org_role_key: 'sales', _workspace_roles: roles([ids.nord], 'sales') }, 'not_allowed_to_manage_workspace_members'],
    ['unknown role', ada, { _email: 'x@test.rivo', _org_role_key: 'chef' }, 'invalid_bootstrap'],
    ['blank address', ada, { _email: '   ', _org_role_key: 'sales', _workspace_roles: ost }, 'invalid_bootstrap'],
    ['workspaces not a list', ada, { _email: 'x@test.rivo', _org_role_key: 'sales', _workspace_roles: { workspace_id: pruef.ost } }, 'invalid_bootstrap'],
    ['workspace id not a UUID', ada, { _email: 'x@test.rivo', _org_role_key: 'sales', _workspace_roles: [{ workspace_id: 'ost', role_key: 'sales' }] }, 'invalid_bootstrap'],
    // Addresses a sign-up would refuse, so nobody could ever accept the invitation.
    ...['123', '<b>fett</b>', 'x@test', '@test.rivo', 'x@', 'x y@test.rivo', 'x@test.rivo\n', 'x\t@test.rivo', `${'x'.repeat(250)}@t.de`]
      .map((address) => [`address ${JSON.stringify(address)}`, ada, { _email: address, _org_role_key: 'sales', _workspace_roles: ost }, 'invalid_email_address']),
  ];
  for (const [name, client, args, code] of cases) {
    assert.equal(await refusal(client, 'create_invitation', args), code, name);
  }
  assert.equal(await refusal(otto, 'create_invitation', { _email: uniqueEmail('owner'), _org_role_key: 'owner' }), 'ok', 'an owner invites an owner');

  const pending = await invite(ada, { _email: uniqueEmail('revocable'), _org_role_key: 'sales', _workspace_roles: ost });
  const revokes = [
    ['sales has no team.invite', sven, pending.invitation_id, 'permission_denied'],
    ['no organization', loner, pending.invitation_id, 'invalid_bootstrap'],
    ['an invitation of another organization', ada, '60000000-0000-4000-8000-000000000005', 'invalid_bootstrap'],
    ['other organization on this one', frieda, pending.invitation_id, 'invalid_bootstrap'],
  ];
  for (const [name, client, id, code] of revokes) {
    assert.equal(await refusal(client, 'revoke_invitation', { _invitation_id: id }), code, name);
  }
  const still = await ada.from('invitations').select('status').eq('id', pending.invitation_id).single();
  assert.equal(still.data.status, 'pending');
});

test('the role functions refuse by rank and permission, and change nothing when they do', async () => {
  const [target, westOnly] = await Promise.all([member('sales'), member('sales', [pruef.west])]);
  const t = target.id;
  const cases = [
    // set_org_role
    [sven, 'set_org_role', { _user_id: t, _role_key: 'viewer' }, 'permission_denied'],
    [clara, 'set_org_role', { _user_id: t, _role_key: 'viewer' }, 'permission_denied'],
    [loner, 'set_org_role', { _user_id: t, _role_key: 'viewer' }, 'invalid_bootstrap'],
    [mara, 'set_org_role', { _user_id: t, _role_key: 'viewer' }, 'not_org_admin'],
    [ada, 'set_org_role', { _user_id: ids.frieda, _role_key: 'viewer' }, 'invalid_bootstrap'],
    [frieda, 'set_org_role', { _user_id: t, _role_key: 'viewer' }, 'invalid_bootstrap'],
    [ada, 'set_org_role', { _user_id: t, _role_key: 'chef' }, 'invalid_bootstrap'],
    [ada, 'set_org_role', { _user_id: pruef.ada, _role_key: 'sales' }, 'self_role_change_denied'],
    // Someone who may not act on an owner at all hears that, not that this is the last one.
    [ada, 'set_org_role', { _user_id: pruef.otto, _role_key: 'admin' }, 'only_owner_manages_owner'],
    [otto, 'set_org_role', { _user_id: pruef.otto, _role_key: 'admin' }, 'last_owner_protected'],
    [ada, 'set_org_role', { _user_id: t, _role_key: 'owner' }, 'only_owner_manages_owner'],
    // set_workspace_role
    [sven, 'set_workspace_role', { _workspace_id: pruef.ost, _user_id: t, _role_key: 'viewer' }, 'permission_denied'],
    [mara, 'set_workspace_role', { _workspace_id: pruef.west, _user_id: westOnly.id, _role_key: 'viewer' }, 'not_allowed_to_manage_workspace_members'],
    [ada, 'set_workspace_role', { _workspace_id: ids.nord, _user_id: t, _role_key: 'viewer' }, 'not_allowed_to_manage_workspace_members'],
    [ada, 'set_workspace_role', { _workspace_id: pruef.ost, _user_id: t, _role_key: 'chef' }, 'invalid_bootstrap'],
    [mara, 'set_workspace_role', { _workspace_id: pruef.ost, _user_id: pruef.ada, _role_key: 'sales' }, 'cannot_modify_higher_role'],
    [mara, 'set_workspace_role', { _workspace_id: pruef.ost, _user_id: t, _role_key: 'admin' }, 'not_org_admin'],
    [ada, 'set_workspace_role', { _workspace_id: pruef.ost, _user_id: pruef.otto, _role_key: 'sales' }, 'only_owner_manages_owner'],
    [ada, 'set_workspace_role', { _workspace_id: pruef.ost, _user_id: t, _role_key: 'owner' }, 'only_owner_manages_owner'],
    [ada, 'set_workspace_role', { _workspace_id: pruef.ost, _user_id: pruef.ada, _role_key: 'owner' }, 'self_escalation_denied'],
    [mara, 'set_workspace_role', { _workspace_id: pruef.ost, _user_id: pruef.mara, _role_key: 'owner' }, 'self_escalation_denied'],
    // remove_workspace_member
    [vera, 'remove_workspace_member', { _workspace_id: pruef.ost, _user_id: t }, 'permission_denied'],
    [mara, 'remove_workspace_member', { _workspace_id: pruef.west, _user_id: westOnly.id }, 'not_allowed_to_manage_workspace_members'],
    [mara, 'remove_workspace_member', { _workspace_id: pruef.ost, _user_id: pruef.ada }, 'cannot_modify_higher_role'],
    [ada, 'remove_workspace_member', { _workspace_id: pruef.ost, _user_id: pruef.otto }, 'only_owner_manages_owner'],
    [ada, 'remove_workspace_member', { _workspace_id: pruef.ost, _user_id: ids.frieda }, 'invalid_bootstrap'],
    // deactivate_member
    [sven, 'deactivate_member', { _user_id: t }, 'permission_denied'],
    [mara, 'deactivate_member', { _user_id: t }, 'not_org_admin'],
    [ada, 'deactivate_member', { _user_id: ids.frieda }, 'invalid_bootstrap'],
    [ada, 'deactivate_member', { _user_id: pruef.ada }, 'self_role_change_denied'],
    [ada, 'deactivate_member', { _user_id: pruef.otto }, 'only_owner_manages_owner'],
    [otto, 'deactivate_member', { _user_id: pruef.otto }, 'last_owner_protected'],
  ];
  const who = new Map([[sven, 'sven'], [clara, 'clara'], [loner, 'loner'], [mara, 'mara'], [ada, 'ada'], [otto, 'otto'], [frieda, 'frieda'], [vera, 'vera']]);
  for (const [client, fn, args, code] of cases) {
    assert.equal(await refusal(client, fn, args), code, `${who.get(client)} ${fn} ${JSON.stringify(args)}`);
  }
  assert.deepEqual(await orgRow(t), { role_key: 'sales', status: 'active' });
  assert.deepEqual(await workspaceRows(t), [{ workspace_id: pruef.ost, role_key: 'sales', status: 'active' }]);
  assert.deepEqual(await orgRow(pruef.otto), { role_key: 'owner', status: 'active' });
  assert.equal((await workspaceRows(pruef.ada)).length, 2);
});

test('without a signed-in user every team function refuses with not_authenticated', () => {
  const calls = [
    "public.create_invitation('x@test.rivo', 'sales') ->> 'error'",
    "public.revoke_invitation(gen_random_uuid())",
    `public.set_org_role('${pruef.sven}', 'sales')`,
    `public.set_workspace_role('${pruef.ost}', '${pruef.sven}', 'sales')`,
    `public.remove_workspace_member('${pruef.ost}', '${pruef.sven}')`,
    `public.deactivate_member('${pruef.sven}')`,
  ];
  for (const call of calls) {
    let answer;
    try {
      answer = adminSql(`SET ROLE authenticated;\nSELECT ${call};`).trim();
    } catch (error) {
      answer = /ERROR:\s+(\w+)/.exec(String(error.stderr))?.[1];
    }
    assert.equal(answer, 'not_authenticated', call);
  }
});

test('allowed changes: roles up and down, a second owner, removal from a workspace', async () => {
  const [target, admin, futureOwner] = await Promise.all([member('sales', [pruef.ost, pruef.west]), member('admin'), member('sales')]);
  const ok = async (client, fn, args) => assert.equal(await refusal(client, fn, args), 'ok', `${fn} ${JSON.stringify(args)}`);

  await ok(ada, 'set_org_role', { _user_id: target.id, _role_key: 'manager' });
  assert.deepEqual(await orgRow(target.id), { role_key: 'manager', status: 'active' });
  // A workspace role replaces every role the member held there.
  await ok(ada, 'set_workspace_role', { _workspace_id: pruef.ost, _user_id: target.id, _role_key: 'manager' });
  await ok(mara, 'set_workspace_role', { _workspace_id: pruef.ost, _user_id: target.id, _role_key: 'viewer' });
  await ok(ada, 'remove_workspace_member', { _workspace_id: pruef.west, _user_id: target.id });
  assert.deepEqual(await workspaceRows(target.id), [{ workspace_id: pruef.ost, role_key: 'viewer', status: 'active' }]);

  // Lowering one's own workspace role is allowed; it takes the right to manage roles there with it.
  await ok(admin.client, 'set_workspace_role', { _workspace_id: pruef.ost, _user_id: admin.id, _role_key: 'sales' });
  assert.equal(await refusal(admin.client, 'set_workspace_role', { _workspace_id: pruef.ost, _user_id: admin.id, _role_key: 'admin' }), 'permission_denied');

  // With a second owner, nobody below an owner touches either, and an owner may leave the role.
  await ok(otto, 'set_org_role', { _user_id: futureOwner.id, _role_key: 'owner' });
  try {
    assert.equal(await refusal(ada, 'set_org_role', { _user_id: futureOwner.id, _role_key: 'sales' }), 'only_owner_manages_owner');
    assert.equal(await refusal(ada, 'deactivate_member', { _user_id: futureOwner.id }), 'only_owner_manages_owner');
    assert.equal(await refusal(otto, 'set_org_role', { _user_id: pruef.otto, _role_key: 'admin' }), 'self_role_change_denied');
  } finally {
    await ok(otto, 'set_org_role', { _user_id: futureOwner.id, _role_key: 'sales' });
  }
});

test('deactivate_member ends access and sign-in, keeps the history readable', async () => {
  const target = await member('sales', [pruef.ost, pruef.west]);
  const email = target.email;
  assert.equal((await target.client.from('workspaces').select('id')).data.length, 2);

  assert.equal(await refusal(ada, 'deactivate_member', { _user_id: target.id }), 'ok');
  assert.deepEqual(await orgRow(target.id), { role_key: 'sales', status: 'disabled' });
  assert.ok((await workspaceRows(target.id)).every((r) => r.status === 'disabled'));
  const profile = await ada.from('profiles').select('full_name, email').eq('id', target.id).single();
  assert.equal(profile.data.email, email, 'colleagues still read the profile');

  const stale = await target.client.from('workspaces').select('id');
  assert.equal(stale.status, 401, 'the running session ended');
  // The right password learns that the account is off (the page says so); a wrong one learns
  // nothing about the account.
  const again = await newClient().auth.signInWithPassword({ email, password: demoPassword });
  assert.deepEqual([again.error?.status, again.error?.code, again.error?.message, again.data.session], [400, 'user_banned', 'User is disabled', null]);
  const guessed = await newClient().auth.signInWithPassword({ email, password: `${demoPassword}-falsch` });
  assert.deepEqual([guessed.error?.code, guessed.error?.message], ['invalid_credentials', 'Invalid login credentials']);
});

test('a deactivated member invited again signs in, accepts and is back', async () => {
  const target = await member('sales', [pruef.ost, pruef.west]);
  assert.equal(await refusal(ada, 'deactivate_member', { _user_id: target.id }), 'ok');
  const locked = await newClient().auth.signInWithPassword({ email: target.email, password: demoPassword });
  assert.equal(locked.error?.code, 'user_banned');

  const again = await invite(ada, { _email: target.email, _org_role_key: 'viewer', _workspace_roles: roles([pruef.ost], 'viewer') });
  assert.equal(mailsTo(target.email).at(-1).link, `belura://invite?token=${again.token}`);
  const back = newClient();
  const signIn = await back.auth.signInWithPassword({ email: target.email, password: demoPassword });
  assert.equal(signIn.error, null, 'the invitation lifted the lock');
  assert.deepEqual((await back.from('workspaces').select('id')).data, [], 'nothing readable before accepting');
  assert.deepEqual((await back.rpc('accept_invitation', { _token: again.token })).data?.ok, true);

  assert.deepEqual(await orgRow(target.id), { role_key: 'viewer', status: 'active' });
  assert.deepEqual((await workspaceRows(target.id)).map((r) => [r.workspace_id, r.role_key, r.status]), [
    [pruef.ost, 'sales', 'disabled'], [pruef.ost, 'viewer', 'active'], [pruef.west, 'sales', 'disabled'],
  ]);
  assert.deepEqual((await back.from('workspaces').select('id').order('id')).data, [{ id: pruef.ost }, { id: pruef.west }]);
});

test('accept_invitation refuses a user after 10 failed codes within an hour, parallel ones included', async () => {
  const email = uniqueEmail('guesser');
  const created = await invite(ada, { _email: email, _org_role_key: 'viewer', _workspace_roles: [] });
  const guesser = await signUp(email);
  const other = await signUp(uniqueEmail('bystander'));
  const attempt = async (account, token) => {
    const { data, error, status } = await account.client.rpc('accept_invitation', { _token: token });
    return error ? `${status} ${error.message}` : data.ok ? 'ok' : data.error;
  };
  const wrong = (i) => `WRONG-${i}-${created.token}`;

  const guesses = await Promise.all(Array.from({ length: 14 }, (_, i) => attempt(guesser, wrong(i))));
  assert.deepEqual(guesses.toSorted(), [...Array(4).fill('429 over_request_rate_limit'), ...Array(10).fill('invitation_not_found')]);
  assert.equal(await attempt(guesser, created.token), '429 over_request_rate_limit', 'the right code waits as well');
  assert.equal(await attempt(other, wrong(99)), 'invitation_not_found', 'another user still tries');

  adminSql(`UPDATE team_private.invitation_attempts SET window_start = window_start - interval '1 hour'
             WHERE user_id = '${guesser.id}';`);
  assert.equal(await attempt(guesser, created.token), 'ok', 'an hour later');
});

// Deleting one's own account: the last owner is refused, a stale session must sign in again first;
// otherwise the account and its private rows go, the organization's shared records stay, and the
// sign-out that follows succeeds. Each test builds an organization of its own.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { newClient, uniqueEmail, demoPassword } from './helpers.mjs';
import { adminSql } from './admin.mjs';

async function account(prefix) {
  const client = newClient();
  const email = uniqueEmail(prefix);
  const { data, error } = await client.auth.signUp({ email, password: demoPassword });
  assert.equal(error, null);
  return { client, id: data.user.id, email };
}

// An organization with one workspace and the given people as members of the given roles.
async function organization(roles) {
  const org = randomUUID();
  const workspace = randomUUID();
  const people = await Promise.all(roles.map((role) => account(`konto-${role}`)));
  adminSql(`INSERT INTO public.organizations (id, name) VALUES ('${org}', 'Konto-Test');
    INSERT INTO public.workspaces (id, organization_id, name) VALUES ('${workspace}', '${org}', 'Konto');
    ${people.map((p, i) => `INSERT INTO public.organization_members (organization_id, user_id, role_key)
         VALUES ('${org}', '${p.id}', '${roles[i]}');
       INSERT INTO public.workspace_members (workspace_id, user_id, role_key)
         VALUES ('${workspace}', '${p.id}', '${roles[i]}');`).join('\n')}`);
  return { org, workspace, people };
}

const scalar = (sql) => adminSql(sql).trim();

test('the only owner of an organization cannot delete the account; with a second owner they can', async () => {
  const { people: [first, second] } = await organization(['owner', 'sales']);
  const refused = await first.client.rpc('delete_my_account', {});
  assert.match(refused.error?.message ?? '', /last_owner/);
  assert.equal(scalar(`SELECT count(*) FROM auth.users WHERE id = '${first.id}'`), '1');

  adminSql(`UPDATE public.organization_members SET role_key = 'owner' WHERE user_id = '${second.id}'`);
  const { error } = await first.client.rpc('delete_my_account', {});
  assert.equal(error, null, JSON.stringify(error));
  assert.equal(scalar(`SELECT count(*) FROM auth.users WHERE id = '${first.id}'`), '0');
});

test('a session whose sign-in is older than five minutes must sign in again', async () => {
  const { people: [member] } = await organization(['sales']);
  adminSql(`UPDATE auth.sessions SET last_auth_at = now() - interval '6 minutes' WHERE user_id = '${member.id}'`);
  const stale = await member.client.rpc('delete_my_account', {});
  assert.match(stale.error?.message ?? '', /reauthentication_needed/);

  const { error: signInError } = await member.client.auth.signInWithPassword({ email: member.email, password: demoPassword });
  assert.equal(signInError, null);
  const { error } = await member.client.rpc('delete_my_account', {});
  assert.equal(error, null, JSON.stringify(error));
});

test('deletion removes the account and its private rows, keeps shared records, and signing out works', async () => {
  const { workspace, people: [member, colleague] } = await organization(['sales', 'owner']);
  const task = randomUUID();
  const object = randomUUID();
  adminSql(`INSERT INTO public.notifications (user_id, workspace_id, title) VALUES ('${member.id}', '${workspace}', 'Hinweis');
    INSERT INTO public.push_tokens (user_id, token) VALUES ('${member.id}', 'push-${member.id}');
    INSERT INTO public.tasks (id, workspace_id, title, created_by, primary_owner_id)
      VALUES ('${task}', '${workspace}', 'Gemeinsame Aufgabe', '${member.id}', '${member.id}');
    INSERT INTO storage.objects (id, bucket_id, name, owner, workspace_id, size_bytes, mime_type)
      VALUES ('${object}', 'capture-uploads', '${workspace}/${member.id}/notiz.txt', '${member.id}', '${workspace}', 3, 'text/plain');`);

  const { error } = await member.client.rpc('delete_my_account', {});
  assert.equal(error, null, JSON.stringify(error));

  const left = scalar(`SELECT
      (SELECT count(*) FROM auth.users WHERE id = '${member.id}') || ',' ||
      (SELECT count(*) FROM auth.sessions WHERE user_id = '${member.id}') || ',' ||
      (SELECT count(*) FROM public.profiles WHERE id = '${member.id}') || ',' ||
      (SELECT count(*) FROM public.organization_members WHERE user_id = '${member.id}') || ',' ||
      (SELECT count(*) FROM public.workspace_members WHERE user_id = '${member.id}') || ',' ||
      (SELECT count(*) FROM public.notifications WHERE user_id = '${member.id}') || ',' ||
      (SELECT count(*) FROM public.push_tokens WHERE user_id = '${member.id}')`);
  assert.equal(left, '0,0,0,0,0,0,0', 'account, sessions, profile, memberships, notifications, push tokens');
  assert.equal(scalar(`SELECT title, created_by IS NULL, primary_owner_id IS NULL FROM public.tasks WHERE id = '${task}'`),
    'Gemeinsame Aufgabe|t|t');
  assert.equal(scalar(`SELECT owner IS NULL FROM storage.objects WHERE id = '${object}'`), 't');
  assert.equal(scalar(`SELECT count(*) FROM public.organization_members WHERE user_id = '${colleague.id}'`), '1');

  const { error: signOutError } = await member.client.auth.signOut();
  assert.equal(signOutError, null);
  const { error: signInError } = await newClient().auth.signInWithPassword({ email: member.email, password: demoPassword });
  assert.ok(signInError, 'the deleted account cannot sign in');
  const { data } = await member.client.auth.getSession();
  assert.equal(data.session, null);
});

test('without a session the function refuses', async () => {
  const { error } = await newClient().rpc('delete_my_account', {});
  assert.ok(error);
});

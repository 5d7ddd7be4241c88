// Table and view reads in the shapes the page sends them.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { signedIn, ids, rawRequest, authHeaders } from './helpers.mjs';

let anna;
let token;
before(async () => {
  ({ client: anna, session: { access_token: token } } = await signedIn('anna@demo.rivo'));
});

test('bootstrap: seven parallel reads and the organization as one object', async () => {
  const [profile, orgMembers, workspaces, wsMembers, roles, permissions, rolePermissions] = await Promise.all([
    anna.from('profiles').select('*').eq('id', ids.anna).single(),
    anna.from('organization_members').select('*').eq('user_id', ids.anna),
    anna.from('workspaces').select('*'),
    anna.from('workspace_members').select('*').eq('user_id', ids.anna),
    anna.from('roles').select('*'),
    anna.from('permissions').select('*'),
    anna.from('role_permissions').select('*'),
  ]);
  for (const r of [profile, orgMembers, workspaces, wsMembers, roles, permissions, rolePermissions]) assert.equal(r.error, null);
  assert.equal(profile.data.full_name, 'Anna Albrecht');
  assert.equal(profile.data.email, 'anna@demo.rivo');
  assert.deepEqual(orgMembers.data.map((m) => [m.organization_id, m.role_key, m.status]), [[ids.org, 'admin', 'active']]);
  assert.deepEqual(workspaces.data.map((w) => w.name).sort(), ['Vertrieb Nord', 'Vertrieb Süd']);
  assert.ok(workspaces.data.every((w) => /^#[0-9A-F]{6}$/i.test(w.color) && w.is_active === true));
  assert.equal(wsMembers.data.length, 3, 'one row per role');
  assert.equal(permissions.data.length, 16);
  assert.ok(roles.data.every((r) => typeof r.key === 'string' && typeof r.label === 'string' && Number.isInteger(r.rank)));
  assert.ok(rolePermissions.data.some((rp) => rp.role_key === 'admin' && rp.permission_key === 'team.invite'));
  const org = await anna.from('organizations').select('*').eq('id', orgMembers.data[0].organization_id).single();
  assert.equal(org.error, null);
  assert.deepEqual([org.data.id, org.data.name], [ids.org, 'BELURA Demo GmbH']);
});

test('workspace members and profiles by ids', async () => {
  const members = await anna.from('workspace_members').select('user_id, role_key').eq('workspace_id', ids.nord).eq('status', 'active');
  assert.equal(members.error, null);
  assert.deepEqual(Object.keys(members.data[0]), ['user_id', 'role_key']);
  const userIds = [...new Set(members.data.map((m) => m.user_id))];
  assert.deepEqual(userIds.sort(), [ids.anna, ids.ben, ids.emil, ids.greta, ids.lena].sort());
  const profiles = await anna.from('profiles').select('id, full_name, email').in('id', [...userIds, ids.frieda]);
  assert.equal(profiles.error, null);
  assert.deepEqual(profiles.data.map((p) => p.id).sort(), userIds.sort(), 'a profile of another organization stays unreadable');
});

test('exactly one and zero-or-one', async () => {
  const none = await anna.from('profiles').select('*').eq('id', ids.frieda).single();
  assert.equal(none.status, 406);
  assert.equal(none.error.code, 'PGRST116');
  const many = await anna.from('roles').select('key').single();
  assert.equal(many.error.code, 'PGRST116');
  const maybeNone = await anna.from('profiles').select('*').eq('id', ids.frieda).maybeSingle();
  assert.deepEqual([maybeNone.error, maybeNone.data], [null, null]);
  const maybeOne = await anna.from('roles').select('key').eq('key', 'admin').maybeSingle();
  assert.deepEqual(maybeOne.data, { key: 'admin' });
});

test('filters: neq, lt, gt, gte, lte, in, ilike, is null, not is null, or groups', async () => {
  const keys = async (q) => {
    const { data, error } = await q;
    assert.equal(error, null);
    return data.map((r) => r.key).sort();
  };
  const roles = () => anna.from('roles').select('key');
  assert.deepEqual(await keys(roles().neq('key', 'admin')), ['assistant', 'manager', 'owner', 'sales', 'viewer']);
  assert.deepEqual(await keys(roles().lt('rank', 20)), ['assistant', 'viewer']);
  assert.deepEqual(await keys(roles().gt('rank', 50)), ['admin', 'owner']);
  assert.deepEqual(await keys(roles().gte('rank', 50)), ['admin', 'manager', 'owner']);
  assert.deepEqual(await keys(roles().lte('rank', 20)), ['assistant', 'sales', 'viewer']);
  assert.deepEqual(await keys(roles().in('key', ['sales', 'admin', 'nobody'])), ['admin', 'sales']);
  assert.deepEqual(await keys(roles().ilike('label', '%VERTRIEB%')), ['manager', 'sales']);
  assert.deepEqual(await keys(roles().or('key.eq.admin,and(rank.lt.50,label.ilike.*ssist*)')), ['admin', 'assistant']);
  assert.deepEqual(await keys(roles().or('key.eq.admin,rank.eq.10').neq('key', 'admin')), ['assistant']);
  const wsNull = await anna.from('invitations').select('email').is('workspace_id', null);
  assert.equal(wsNull.error, null);
  assert.ok(wsNull.data.length >= 3);
  const wsSet = await anna.from('invitations').select('email, workspace_id').not('workspace_id', 'is', null);
  assert.ok(wsSet.data.length >= 1 && wsSet.data.every((r) => r.workspace_id !== null));
  const quoted = await anna.from('roles').select('key').in('key', ['a,b', 'x"y', 'admin']);
  assert.deepEqual(quoted.data, [{ key: 'admin' }]);
});

test('order with nulls placement, paging by range and limit, exact counts', async () => {
  const ordered = await anna.from('roles').select('key, rank').order('rank', { ascending: false });
  assert.deepEqual(ordered.data.map((r) => r.rank), [1000, 100, 50, 20, 10, 5]);
  const inv = await anna.from('invitations').select('workspace_id').order('workspace_id', { ascending: true, nullsFirst: true });
  assert.equal(inv.data[0].workspace_id, null);
  const invLast = await anna.from('invitations').select('workspace_id').order('workspace_id', { ascending: true, nullsFirst: false });
  assert.notEqual(invLast.data[0].workspace_id, null);
  const page = await anna.from('roles').select('key', { count: 'exact' }).order('rank').range(1, 2);
  assert.deepEqual(page.data.map((r) => r.key), ['assistant', 'sales']);
  assert.equal(page.count, 6);
  const limited = await anna.from('roles').select('key').order('rank').limit(1);
  assert.deepEqual(limited.data, [{ key: 'viewer' }]);
  const head = await anna.from('permissions').select('*', { count: 'exact', head: true });
  assert.deepEqual([head.error, head.data, head.count], [null, null, 16]);
  const headFiltered = await anna.from('permissions').select('*', { count: 'exact', head: true }).ilike('key', 'crm.%');
  assert.equal(headFiltered.count, 3);
  const { data: { session } } = await anna.auth.getSession();
  token = session.access_token;
  const raw = await rawRequest('GET', '/rest/v1/roles?select=key&order=rank&offset=1&limit=2', { ...authHeaders(token), Prefer: 'count=exact' });
  assert.equal(raw.headers['content-range'], '1-2/6');
  const empty = await rawRequest('GET', '/rest/v1/roles?select=key&key=eq.none', authHeaders(token));
  assert.equal(empty.headers['content-range'], '*/*');
});

test('embedded rows through foreign keys: to-one, to-many, alias, !inner, filters on embeds', async () => {
  const org = await anna.from('organizations').select('id, name, workspaces(name, color)').single();
  assert.equal(org.error, null);
  assert.deepEqual(org.data.workspaces.map((w) => w.name).sort(), ['Vertrieb Nord', 'Vertrieb Süd']);
  const mine = await anna
    .from('workspace_members')
    .select('role_key, workspace:workspaces(name), role:roles(label)')
    .eq('user_id', ids.anna)
    .eq('role_key', 'manager')
    .single();
  assert.deepEqual(mine.data, { role_key: 'manager', workspace: { name: 'Vertrieb Süd' }, role: { label: 'Vertriebsleitung' } });
  const inner = await anna.from('workspaces').select('name, workspace_members!inner(role_key)').eq('workspace_members.role_key', 'assistant');
  assert.deepEqual(inner.data, [{ name: 'Vertrieb Nord', workspace_members: [{ role_key: 'assistant' }] }]);
  const outer = await anna.from('workspaces').select('name, workspace_members(role_key)').eq('workspace_members.role_key', 'assistant').order('name');
  assert.deepEqual(outer.data.map((w) => w.workspace_members.length), [1, 0]);
  const byColumn = await anna.from('invitations').select('email, inviter:invited_by(full_name)').eq('email', 'david@demo.rivo').limit(1).single();
  assert.deepEqual(byColumn.data.inviter, { full_name: 'Anna Albrecht' });
  const embedOrder = await anna
    .from('roles')
    .select('key, role_permissions(permission_key)')
    .eq('key', 'assistant')
    .order('permission_key', { referencedTable: 'role_permissions', ascending: false })
    .single();
  assert.deepEqual(embedOrder.data.role_permissions.map((p) => p.permission_key), ['tasks.write', 'tasks.read', 'calendar.write', 'calendar.read']);
  const readOnly = await anna.from('roles').select('label, rank, role_permissions(permission_key)').eq('key', 'viewer')
    .order('permission_key', { referencedTable: 'role_permissions' }).single();
  assert.deepEqual(readOnly.data, {
    label: 'Lesezugriff',
    rank: 5,
    role_permissions: ['calendar.read', 'crm.read', 'tasks.read', 'team.read'].map((k) => ({ permission_key: k })),
  });
});

test('unknown tables, columns and relations are named in the error', async () => {
  const table = await anna.from('no_such_table').select('*');
  assert.equal(table.error.code, 'PGRST205');
  assert.equal(table.status, 404);
  const column = await anna.from('roles').select('nope');
  assert.equal(column.error.code, '42703');
  assert.equal(column.status, 400);
  const relation = await anna.from('roles').select('key, workspaces(*)');
  assert.equal(relation.error.code, 'PGRST200');
  const badValue = await anna.from('profiles').select('id').eq('id', 'not-a-uuid');
  assert.equal(badValue.status, 400);
  assert.equal(badValue.error.code, '22P02');
});

// Tasks: the list read the page sends, the task functions with their defaults, and who may do what.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { signedIn, newClient, ids } from './helpers.mjs';

const LIST_COLUMNS = 'id, title, description, due_at, start_at, priority, status, completed_at, primary_owner_id, '
  + 'company_id, contact_id, lead_id, workspace_id, created_at, companies(name), contacts(full_name), leads(companies(name))';

let anna, ben, emil, clara, frieda, greta;
before(async () => {
  [anna, ben, emil, clara, frieda, greta] = (await Promise.all(
    ['anna@demo.rivo', 'ben@demo.rivo', 'emil@demo.rivo', 'clara@demo.rivo', 'frieda@fremd.rivo', 'greta@demo.rivo'].map((e) => signedIn(e)),
  )).map((s) => s.client);
});

async function created(client, params) {
  const { data, error } = await client.rpc('create_task', params);
  assert.equal(error, null, JSON.stringify(error));
  const row = await anna.from('tasks').select('*').eq('id', data).single();
  assert.equal(row.error, null);
  return row.data;
}

test('the list read embeds company, contact and the lead company, in due order with empty dates last', async () => {
  const { data, error } = await anna.from('tasks').select(LIST_COLUMNS).eq('workspace_id', ids.nord).is('deleted_at', null)
    .eq('primary_owner_id', ids.anna).order('due_at', { ascending: true, nullsFirst: false })
    .order('created_at', { ascending: false }).range(0, 24);
  assert.equal(error, null);
  const seeded = data.filter((t) => t.id.startsWith('43000000'));
  assert.deepEqual(seeded.map((t) => t.title),
    ['Vertrag Kieler Eisbären prüfen', 'Jana Jensen zurückrufen', 'Angebot an Hansa Sportpark senden', 'Messeunterlagen sortieren']);
  const offer = seeded[2];
  assert.deepEqual([offer.companies, offer.contacts, offer.leads], [{ name: 'Hansa Sportpark GmbH' }, null, { companies: { name: 'Hansa Sportpark GmbH' } }]);
  assert.deepEqual(seeded[1].contacts, { full_name: 'Jana Jensen' });
  assert.ok(data.every((t) => t.workspace_id === ids.nord));
});

test('create_task applies MEDIUM, OPEN and the caller as owner when they are not sent', async () => {
  const task = await created(ben, { p_workspace_id: ids.nord, p_title: '  Nachfassen  ' });
  assert.deepEqual([task.title, task.priority, task.status, task.primary_owner_id, task.description, task.due_at],
    ['Nachfassen', 'MEDIUM', 'OPEN', ids.ben, null, null]);
  const full = await created(anna, {
    p_workspace_id: ids.nord, p_title: 'Alles', p_description: 'Text', p_due_at: '2027-01-05T11:00:00.000Z',
    p_priority: 'URGENT', p_company_id: '40000000-0000-4000-8000-000000000002', p_primary_owner_id: ids.lena,
  });
  assert.deepEqual([full.priority, full.primary_owner_id, full.company_id, full.description, new Date(full.due_at).toISOString()],
    ['URGENT', ids.lena, '40000000-0000-4000-8000-000000000002', 'Text', '2027-01-05T11:00:00.000Z']);
});

test('create_task refuses what it must not do', async () => {
  const cases = [
    [clara, { p_workspace_id: ids.nord, p_title: 'x' }, 'permission_denied'],
    [frieda, { p_workspace_id: ids.nord, p_title: 'x' }, 'permission_denied'],
    [anna, { p_workspace_id: ids.nord, p_title: '   ' }, 'title_required'],
    [anna, { p_workspace_id: ids.nord, p_title: 'x', p_priority: 'SOON' }, 'invalid_priority'],
    [anna, { p_workspace_id: ids.nord, p_title: 'x', p_company_id: '40000000-0000-4000-8000-000000000003' }, 'company_workspace_mismatch'],
    [anna, { p_workspace_id: ids.nord, p_title: 'x', p_primary_owner_id: ids.clara }, 'assignee_not_workspace_member'],
    [ben, { p_workspace_id: ids.nord, p_title: 'x', p_primary_owner_id: ids.anna }, 'permission_denied'],
  ];
  for (const [client, params, code] of cases) {
    const { data, error } = await client.rpc('create_task', params);
    assert.equal(data, null);
    assert.equal(error?.message, code, JSON.stringify(params));
  }
  const anonymous = await newClient().rpc('create_task', { p_workspace_id: ids.nord, p_title: 'x' });
  assert.ok(anonymous.error);
});

test('status, priority, due date and owner change through their functions', async () => {
  const task = await created(anna, { p_workspace_id: ids.nord, p_title: 'Ändern' });
  const calls = [
    ['set_task_status', { p_task_id: task.id, p_status: 'DONE' }],
    ['set_task_priority', { p_task_id: task.id, p_priority: 'HIGH' }],
    ['set_task_due_date', { p_task_id: task.id, p_due_at: '2027-02-01T11:00:00.000Z' }],
    ['set_task_primary_owner', { p_task_id: task.id, p_user_id: ids.emil }],
    ['update_task', { p_task_id: task.id, p_title: ' Neu ', p_description: '' }],
  ];
  for (const [fn, params] of calls) {
    const { data, error } = await anna.rpc(fn, params);
    assert.deepEqual([data, error], [null, null], fn);
  }
  let row = (await anna.from('tasks').select('*').eq('id', task.id).single()).data;
  assert.deepEqual([row.status, row.priority, new Date(row.due_at).toISOString(), row.primary_owner_id, row.title, row.description],
    ['DONE', 'HIGH', '2027-02-01T11:00:00.000Z', ids.emil, 'Neu', null]);
  assert.ok(row.completed_at);
  await anna.rpc('set_task_status', { p_task_id: task.id, p_status: 'OPEN' });
  row = (await anna.from('tasks').select('status, completed_at').eq('id', task.id).single()).data;
  assert.deepEqual(row, { status: 'OPEN', completed_at: null });
});

test('task changes check rights, members and values', async () => {
  const task = await created(anna, { p_workspace_id: ids.nord, p_title: 'Rechte' });
  const cases = [
    [ben, 'set_task_primary_owner', { p_task_id: task.id, p_user_id: ids.ben }, 'permission_denied'],
    [anna, 'set_task_primary_owner', { p_task_id: task.id, p_user_id: ids.frieda }, 'assignee_not_workspace_member'],
    [anna, 'set_task_status', { p_task_id: task.id, p_status: 'LATER' }, 'invalid_status'],
    [anna, 'set_task_priority', { p_task_id: task.id, p_priority: 'low' }, 'invalid_priority'],
    [frieda, 'set_task_status', { p_task_id: task.id, p_status: 'DONE' }, 'task_not_found'],
    [clara, 'soft_delete_task', { p_task_id: task.id }, 'task_not_found'],
    [anna, 'update_task', { p_task_id: task.id, p_title: ' ' }, 'title_required'],
  ];
  for (const [client, fn, params, code] of cases) {
    const { error } = await client.rpc(fn, params);
    assert.equal(error?.message, code, fn);
  }
  const untouched = (await anna.from('tasks').select('status, priority, primary_owner_id').eq('id', task.id).single()).data;
  assert.deepEqual(untouched, { status: 'OPEN', priority: 'MEDIUM', primary_owner_id: ids.anna });
});

test('soft delete hides the task from lists but not from the read by id', async () => {
  const task = await created(emil, { p_workspace_id: ids.nord, p_title: 'Weg damit' });
  assert.equal((await emil.rpc('soft_delete_task', { p_task_id: task.id })).error, null);
  const list = await anna.from('tasks').select('id').eq('workspace_id', ids.nord).is('deleted_at', null).eq('id', task.id);
  assert.deepEqual(list.data, []);
  const byId = await anna.from('tasks').select('*').eq('id', task.id).single();
  assert.ok(byId.data.deleted_at);
});

test('tasks of other organizations and workspaces stay invisible', async () => {
  const fremd = await anna.from('tasks').select('id').eq('id', '43000000-0000-4000-8000-000000000007');
  assert.deepEqual(fremd.data, []);
  const mine = await frieda.from('tasks').select('workspace_id');
  assert.ok(mine.data.length >= 1 && mine.data.every((t) => t.workspace_id === ids.foreignWorkspace));
  const none = await clara.from('tasks').select('id');
  assert.deepEqual(none.data, []);
});

test('a member with tasks.read but not tasks.write reads the tasks and changes none', async () => {
  const list = await greta.from('tasks').select(LIST_COLUMNS).eq('workspace_id', ids.nord).is('deleted_at', null)
    .order('due_at', { ascending: true, nullsFirst: false }).order('created_at', { ascending: false }).range(0, 24);
  assert.equal(list.error, null);
  const seeded = list.data.filter((t) => t.id.startsWith('43000000')).map((t) => t.title);
  assert.deepEqual(seeded, ['Vertrag Kieler Eisbären prüfen', 'Jana Jensen zurückrufen', 'Angebot an Hansa Sportpark senden',
    'Besuchsbericht schreiben', 'Messeunterlagen sortieren']);
  const offer = list.data.find((t) => t.id === '43000000-0000-4000-8000-000000000001');
  assert.deepEqual(offer.companies, { name: 'Hansa Sportpark GmbH' });
  const elsewhere = await greta.from('tasks').select('id').neq('workspace_id', ids.nord);
  assert.deepEqual(elsewhere.data, [], 'no tasks of Süd or of the other organization');

  const created = await greta.rpc('create_task', { p_workspace_id: ids.nord, p_title: 'Darf nicht sein' });
  assert.deepEqual([created.data, created.error?.message], [null, 'permission_denied']);
  const task = '43000000-0000-4000-8000-000000000005';
  const before = (await anna.from('tasks').select('*').eq('id', task).single()).data;
  const cases = [
    ['set_task_status', { p_task_id: task, p_status: 'DONE' }],
    ['set_task_priority', { p_task_id: task, p_priority: 'LOW' }],
    ['set_task_due_date', { p_task_id: task, p_due_at: '2027-03-01T10:00:00.000Z' }],
    ['set_task_primary_owner', { p_task_id: task, p_user_id: ids.greta }],
    ['update_task', { p_task_id: task, p_title: 'Umbenannt' }],
    ['soft_delete_task', { p_task_id: task }],
  ];
  for (const [fn, params] of cases) {
    const { error } = await greta.rpc(fn, params);
    assert.equal(error?.message, 'permission_denied', fn);
  }
  const after = (await anna.from('tasks').select('*').eq('id', task).single()).data;
  assert.deepEqual(after, before);
  const mine = await anna.from('tasks').select('id').eq('created_by', ids.greta);
  assert.deepEqual(mine.data, []);
});

test('a read-only member can still be given a task', async () => {
  const task = await created(anna, { p_workspace_id: ids.nord, p_title: 'Für Greta', p_primary_owner_id: ids.greta });
  assert.equal(task.primary_owner_id, ids.greta);
  const seen = await greta.from('tasks').select('title').eq('primary_owner_id', ids.greta).eq('id', task.id);
  assert.deepEqual(seen.data, [{ title: 'Für Greta' }]);
});

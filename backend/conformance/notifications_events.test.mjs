// Notifications the backend writes on assignments, on notes and documents saved onto a colleague's
// lead, and when a prospecting run ends with something to do; the push preference written as an
// upsert, and that nobody reaches another user's notifications, whatever they name.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { adminSql } from './admin.mjs';
import { signedIn, ids } from './helpers.mjs';
import { T } from './crm_support.mjs';
import { candidatesOf, dropWorkspaces, enable, mission, startAndFinish, testWorkspace } from './kesto_support.mjs';

async function call(client, fn, params) {
  const { data, error } = await client.rpc(fn, params);
  assert.equal(error, null, `${fn}: ${error?.message}`);
  return data;
}

async function notesAbout(client, entityId) {
  const { data, error } = await client.from('notifications').select('*').eq('entity_id', entityId).order('created_at');
  assert.equal(error, null);
  return data.map((n) => [n.user_id, n.workspace_id, n.title, n.body, n.entity_type, n.read_at]);
}

test('handing a task or a lead to someone else tells them; taking it oneself tells nobody', async () => {
  const { client: owner } = await signedIn('owner@crm.test');
  const { client: colleague } = await signedIn('colleague@crm.test');

  const task = await call(owner, 'create_task', { p_workspace_id: T.nord, p_title: 'Rückruf Vereinsheim', p_primary_owner_id: T.colleague });
  const told = [T.colleague, T.nord, 'Neue Aufgabe zugewiesen', 'Olivia Ostermann hat dir „Rückruf Vereinsheim“ zugewiesen.', 'task', null];
  assert.deepEqual(await notesAbout(colleague, task), [told]);
  assert.deepEqual(await notesAbout(owner, task), [], 'the one who assigned hears nothing and sees no one else’s');
  await call(owner, 'set_task_primary_owner', { p_task_id: task, p_user_id: T.colleague });
  await call(owner, 'set_task_primary_owner', { p_task_id: task, p_user_id: T.owner });
  assert.deepEqual(await notesAbout(owner, task), [], 'taking it oneself');
  await call(owner, 'set_task_primary_owner', { p_task_id: task, p_user_id: T.colleague });
  assert.equal((await notesAbout(colleague, task)).length, 2, 'handed over again: told again');
  const own = await call(colleague, 'create_task', { p_workspace_id: T.nord, p_title: 'Eigene Aufgabe' });
  assert.deepEqual(await notesAbout(colleague, own), []);

  const company = await call(owner, 'create_company', { p_workspace_id: T.nord, p_name: 'SV Zuweisung 04' });
  const lead = await call(owner, 'create_lead', { p_workspace_id: T.nord, p_company_id: company });
  const bare = await call(owner, 'create_lead', { p_workspace_id: T.nord });
  await call(owner, 'assign_lead', { p_lead_id: lead, p_user_id: T.colleague });
  await call(owner, 'assign_lead', { p_lead_id: bare, p_user_id: T.colleague });
  await call(colleague, 'assign_lead', { p_lead_id: bare, p_user_id: T.colleague });
  assert.deepEqual(await notesAbout(colleague, lead),
    [[T.colleague, T.nord, 'Neuer Lead zugewiesen', 'Olivia Ostermann hat dir den Lead „SV Zuweisung 04“ zugewiesen.', 'lead', null]]);
  assert.deepEqual(await notesAbout(colleague, bare),
    [[T.colleague, T.nord, 'Neuer Lead zugewiesen', 'Olivia Ostermann hat dir einen Lead zugewiesen.', 'lead', null]]);
  await call(owner, 'assign_lead', { p_lead_id: lead, p_user_id: T.owner });
  assert.deepEqual(await notesAbout(owner, lead), []);
});

test('a note or document saved onto a colleague’s lead tells its owner; one’s own or an unowned lead tells nobody', async () => {
  const { client: owner } = await signedIn('owner@crm.test');
  const { client: colleague } = await signedIn('colleague@crm.test');
  const saved = async (client, leadId) =>
    (await notesAbout(client, leadId)).filter(([, , title]) => title !== 'Neuer Lead zugewiesen');

  const company = await call(owner, 'create_company', { p_workspace_id: T.nord, p_name: 'SV Notizbuch 05' });
  const lead = await call(owner, 'create_lead', { p_workspace_id: T.nord, p_company_id: company });
  const bare = await call(owner, 'create_lead', { p_workspace_id: T.nord });
  await call(owner, 'assign_lead', { p_lead_id: lead, p_user_id: T.colleague });
  await call(owner, 'assign_lead', { p_lead_id: bare, p_user_id: T.colleague });
  await call(owner, 'add_lead_note', { p_lead_id: lead, p_note: 'Will Dauerkarten für die Halle.', p_title: 'Rückruf Montag' });
  const long = `Gesprächsnotiz ${'sehr '.repeat(40)}lang`;
  await call(owner, 'add_lead_note', { p_lead_id: bare, p_note: long });
  const path = `${T.nord}/${T.owner}/benachrichtigung-${process.pid}.txt`;
  const upload = await owner.storage.from('capture-uploads').upload(path, Buffer.from('Angebot'), { contentType: 'text/plain' });
  assert.equal(upload.error, null);
  await call(owner, 'register_document', { p_workspace_id: T.nord, p_storage_path: path, p_file_name: 'Angebot.pdf',
                                           p_mime_type: 'application/pdf', p_lead_id: lead });
  const shortened = `${long.slice(0, 119).trimEnd()}…`;
  assert.deepEqual(await saved(colleague, lead), [
    [T.colleague, T.nord, 'Neue Notiz zu deinem Lead', 'Olivia Ostermann hat zu „SV Notizbuch 05“ notiert: „Rückruf Montag“.', 'lead', null],
    [T.colleague, T.nord, 'Neues Dokument zu deinem Lead', 'Olivia Ostermann hat „Angebot.pdf“ zu „SV Notizbuch 05“ abgelegt.', 'lead', null],
  ]);
  assert.deepEqual(await saved(colleague, bare),
    [[T.colleague, T.nord, 'Neue Notiz zu deinem Lead', `Olivia Ostermann hat zu deinem Lead notiert: „${shortened}“.`, 'lead', null]]);

  // The owner's own notes, and notes on a lead nobody owns, tell nobody.
  await call(colleague, 'add_lead_note', { p_lead_id: lead, p_note: 'Selbst notiert.' });
  const unowned = await call(owner, 'create_lead', { p_workspace_id: T.nord });
  await call(owner, 'add_lead_note', { p_lead_id: unowned, p_note: 'Niemandem zugeordnet.' });
  assert.equal((await saved(colleague, lead)).length, 2);
  assert.deepEqual([await saved(owner, lead), await saved(owner, unowned), await saved(colleague, unowned)], [[], [], []]);
});

const kestoWorkspace = testWorkspace(`KESTO-Hinweise ${process.pid}`);
after(() => dropWorkspaces([kestoWorkspace]));

test('a prospecting run that ends with something to do tells the mission’s responsible member', async () => {
  const { client: owner } = await signedIn('owner@crm.test');
  const { client: sales } = await signedIn('sales@crm.test');
  await enable(kestoWorkspace, { default_monthly_budget: 100 });
  const aboutRun = async (client, runId) =>
    (await notesAbout(client, runId)).map(([user, workspace, title, body, type]) => [user, workspace, title, body, type]);
  const waiting = (runId) => candidatesOf(runId).filter((c) => c.status === 'pending').length;
  const review = { auto_create_leads: false, auto_create_companies: false };

  const reviewed = await mission(kestoWorkspace, { name: 'Prüfen', region_filters: ['Brandenburg'], default_assignee_id: T.sales, ...review });
  const first = await startAndFinish(reviewed);
  assert.ok(waiting(first.id) > 1);
  assert.deepEqual(await aboutRun(sales, first.id),
    [[T.sales, kestoWorkspace, 'KESTO-Suche abgeschlossen', `„Prüfen“: ${waiting(first.id)} neue Treffer zu prüfen.`, 'kesto_run']]);
  assert.deepEqual(await aboutRun(owner, first.id), [], 'only the one responsible');
  const nothingNew = await startAndFinish(reviewed);
  assert.deepEqual([nothingNew.candidate_count, await aboutRun(sales, nothingNew.id)], [0, []]);

  const auto = await mission(kestoWorkspace, { name: 'Anlegen', region_filters: ['Sachsen-Anhalt'], review_before_create: false,
                                                auto_create_leads: true, target_new_leads_per_run: 1 });
  const made = await startAndFinish(auto);
  assert.equal(made.leads_created, 1);
  assert.deepEqual(await aboutRun(owner, made.id), [[T.owner, kestoWorkspace, 'KESTO-Suche abgeschlossen',
    `„Anlegen“: ${waiting(made.id)} neue Treffer zu prüfen, 1 Lead angelegt.`, 'kesto_run']]);

  const capped = await mission(kestoWorkspace, { name: 'Gedeckelt', region_filters: ['Saarland'], monthly_budget: 0.15, ...review });
  const stopped = await startAndFinish(capped);
  assert.deepEqual([stopped.status, stopped.candidate_count], ['budget_exceeded', 1]);
  assert.deepEqual(await aboutRun(owner, stopped.id),
    [[T.owner, kestoWorkspace, 'KESTO-Suche gestoppt: Budget erreicht', '„Gedeckelt“: 1 neuer Treffer zu prüfen.', 'kesto_run']]);

  const failing = await mission(kestoWorkspace, { name: 'Kaputt', region_filters: ['Hamburg'], ...review });
  adminSql(`INSERT INTO kesto.failing_runs (mission_id, error_code) VALUES ('${failing}', 'search_unavailable')`);
  const failed = await startAndFinish(failing);
  assert.equal(failed.status, 'failed');
  assert.deepEqual(await aboutRun(owner, failed.id),
    [[T.owner, kestoWorkspace, 'KESTO-Suche fehlgeschlagen', '„Kaputt“: Die Suche wurde abgebrochen.', 'kesto_run']]);
});

test('the push preference written as an upsert on user and workspace stays one row', async () => {
  const { client: lena } = await signedIn('lena@demo.rivo');
  const pair = { user_id: ids.lena, workspace_id: ids.nord };
  const upsert = (values, options = {}) =>
    lena.from('notification_preferences').upsert(values, { onConflict: 'user_id,workspace_id', ...options });
  const rows = async () => (await lena.from('notification_preferences').select('push_enabled').eq('user_id', ids.lena)).data;

  const [a, b] = await Promise.all([upsert({ ...pair, push_enabled: true }), upsert({ ...pair, push_enabled: true })]);
  assert.deepEqual([a.error, b.error], [null, null]);
  assert.deepEqual(await rows(), [{ push_enabled: true }]);
  assert.equal((await upsert({ ...pair, push_enabled: false })).error, null);
  assert.deepEqual(await rows(), [{ push_enabled: false }]);
  assert.equal((await upsert({ ...pair, push_enabled: true }, { ignoreDuplicates: true })).error, null);
  assert.deepEqual(await rows(), [{ push_enabled: false }], 'ignoring duplicates keeps the row');
  const returned = await upsert({ ...pair, push_enabled: true }).select().single();
  assert.deepEqual([returned.error, returned.data.push_enabled, returned.data.user_id], [null, true, ids.lena]);

  const refused = [
    [{ user_id: ids.ben, workspace_id: ids.nord, push_enabled: true }, {}, '42501'],
    [{ ...pair, workspace_id: ids.foreignWorkspace, push_enabled: true }, {}, '42501'],
    [{ ...pair, push_enabled: true }, { onConflict: 'nope' }, '42703'],
    [{ ...pair, push_enabled: true }, { onConflict: 'user_id,' }, '42703'],
    // Merging on the row id would rewrite the pair, which nobody may change.
    [{ ...pair, push_enabled: true }, { onConflict: 'id' }, '42501'],
  ];
  for (const [values, options, code] of refused) {
    const { error } = await upsert(values, options);
    assert.equal(error?.code, code, JSON.stringify([values, options]));
  }
  assert.deepEqual(await rows(), [{ push_enabled: true }]);
});

test('another user’s notifications stay out of reach whatever the request names', async () => {
  const { client: anna } = await signedIn('anna@demo.rivo');
  const { client: frieda } = await signedIn('frieda@fremd.rivo');
  const id = await call(anna, 'conformance_notify', { p_user_id: ids.anna, p_title: 'Nur für Anna' });

  const named = await frieda.from('notifications').select('*').eq('user_id', ids.anna);
  assert.deepEqual([named.error, named.data], [null, []]);
  const byId = await frieda.from('notifications').select('*').eq('id', id);
  assert.deepEqual(byId.data, []);
  const counted = await frieda.from('notifications').select('id', { count: 'exact', head: true }).eq('user_id', ids.anna);
  assert.equal(counted.count, 0);
  const all = await frieda.from('notifications').select('user_id');
  assert.ok(all.data.every((n) => n.user_id === ids.frieda));

  const marked = await frieda.rpc('mark_notification_read', { p_notification_id: id });
  assert.equal(marked.error.message, 'notification_not_found');
  assert.equal((await frieda.rpc('mark_all_notifications_read', {})).error, null);
  const direct = await frieda.from('notifications').update({ read_at: new Date().toISOString() }).eq('id', id);
  assert.ok(direct.error, 'no direct writes');
  const stillUnread = await anna.from('notifications').select('read_at').eq('id', id).single();
  assert.equal(stillUnread.data.read_at, null);
});

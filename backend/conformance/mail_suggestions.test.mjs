// Suggestions from mail as the inbox reads and decides them: the page's read (open ones and those
// created on their own in the last 7 days), accepting with and without overrides, dismissing, and
// undoing an automatic task; each checked in the suggestion's workspace.
import { test, before, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { signedIn, ids } from './helpers.mjs';
import { adminSql } from './admin.mjs';
import { newMailbox, deliver, rawMail, tick, connectAndSettle, disconnectAll, knownContact } from './mail_servers.mjs';

let anna;
let ben;
let emil;
let greta;
let frieda;
before(async () => {
  [anna, ben, emil, greta, frieda] = (await Promise.all(
    ['anna@demo.rivo', 'ben@demo.rivo', 'emil@demo.rivo', 'greta@demo.rivo', 'frieda@fremd.rivo'].map((e) => signedIn(e)),
  )).map((s) => s.client);
});
// Each test's mailboxes go again, so that later rounds visit only the next test's.
afterEach(() => disconnectAll(anna));

// Delivers the mails into a new mailbox of Nord and answers their suggestions by subject.
async function suggestionsFor(mails) {
  const box = newMailbox('eingang');
  const account = await connectAndSettle(anna, ids.nord, box);
  for (const mail of mails) deliver(box.address, rawMail({ to: box.address, ...mail }));
  await tick();
  const { data, error } = await anna.from('email_suggestions').select('*').eq('email_account_id', account);
  assert.equal(error, null);
  return data;
}

test('the inbox read lists open suggestions and those created on their own within 7 days, newest first', async () => {
  const contact = knownContact(adminSql, ids.nord, { name: 'Lea Lorenz', address: `lea-${process.pid}@example.org`, company: `Lorenz GmbH ${process.pid}` });
  const [auto, open] = await suggestionsFor([
    { from: contact.address, subject: 'Rückrufbitte', body: 'Bitte rufen Sie mich zurück.' },
  ]).then((rows) => [rows.find((r) => r.status === 'auto_created'), rows.find((r) => r.status === 'open')]);
  assert.ok(auto && open);
  // An automatic one from 8 days ago has left the list; an open one of any age stays.
  adminSql(`UPDATE public.email_suggestions SET created_at = now() - interval '8 days' WHERE id IN ('${auto.id}', '${open.id}')`);
  const cutoff = new Date(Date.now() - 604800000).toISOString();
  const { data, error } = await anna.from('email_suggestions').select('*').eq('workspace_id', ids.nord)
    .or(`status.eq.open,and(status.eq.auto_created,created_at.gte.${cutoff})`)
    .order('created_at', { ascending: false }).limit(100);
  assert.equal(error, null);
  assert.ok(data.some((s) => s.id === open.id));
  assert.ok(!data.some((s) => s.id === auto.id));
  assert.ok(data.every((s) => s.status === 'open' || s.status === 'auto_created'));
  for (let i = 1; i < data.length; i += 1) assert.ok(data[i - 1].created_at >= data[i].created_at);
});

test('accepting a task suggestion creates the task from the mail, with overrides where given', async () => {
  const rows = await suggestionsFor([
    { from: 'Paul <paul@example.org>', subject: 'Anfrage Catering', body: 'Können Sie uns bitte ein Angebot für 200 Gäste machen?' },
    { from: 'Ida <ida@example.org>', subject: 'Rückruf', body: 'Bitte rufen Sie mich an.' },
  ]);
  const [plain, overridden] = [rows.find((r) => r.subject === 'Anfrage Catering'), rows.find((r) => r.subject === 'Rückruf')];
  assert.equal(plain.suggestion_type, 'task');

  const { data: taskId, error } = await anna.rpc('accept_email_suggestion', { p_suggestion_id: plain.id, p_title: null, p_due_at: null, p_assignee_id: null });
  assert.equal(error, null, JSON.stringify(error));
  const task = (await anna.from('tasks').select('*').eq('id', taskId).single()).data;
  assert.deepEqual([task.title, task.primary_owner_id, new Date(task.due_at).getTime(), task.workspace_id, task.created_by],
    [plain.title, ids.anna, new Date(plain.due_at).getTime(), ids.nord, ids.anna]);
  assert.deepEqual(task.metadata, { source: 'email', email_thread_id: plain.thread_id, email_suggestion_id: plain.id });
  const decided = (await anna.from('email_suggestions').select('status, created_task_id, decided_by').eq('id', plain.id).single()).data;
  assert.deepEqual(decided, { status: 'accepted', created_task_id: taskId, decided_by: ids.anna });

  const due = '2027-02-03T09:30:00.000Z';
  const second = await anna.rpc('accept_email_suggestion', { p_suggestion_id: overridden.id, p_title: '  Ida anrufen  ', p_due_at: due, p_assignee_id: ids.ben });
  assert.equal(second.error, null);
  const other = (await anna.from('tasks').select('*').eq('id', second.data).single()).data;
  assert.deepEqual([other.title, new Date(other.due_at).toISOString(), other.primary_owner_id], ['Ida anrufen', due, ids.ben]);
});

test('who may decide a suggestion, and only once', async () => {
  const rows = await suggestionsFor([
    { from: 'a@example.org', subject: 'Frage 1', body: 'Können Sie uns bitte Informationen schicken?' },
    { from: 'b@example.org', subject: 'Frage 2', body: 'Können Sie uns bitte Informationen schicken?' },
  ]);
  const [one, two] = [rows.find((r) => r.subject === 'Frage 1'), rows.find((r) => r.subject === 'Frage 2')];
  const cases = [
    [emil, 'accept_email_suggestion', one, 'suggestion_not_found'],    // no email.read
    [greta, 'dismiss_email_suggestion', one, 'suggestion_not_found'],
    [frieda, 'accept_email_suggestion', one, 'suggestion_not_found'],
    [ben, 'accept_email_suggestion', { ...one, assignee: ids.anna }, 'permission_denied'],  // no tasks.assign
    [anna, 'accept_email_suggestion', { ...one, assignee: ids.clara }, 'assignee_not_workspace_member'],
    [anna, 'undo_email_auto_task', one, 'suggestion_not_auto_created'],
  ];
  for (const [client, fn, s, code] of cases) {
    const params = { p_suggestion_id: s.id, ...(fn === 'accept_email_suggestion' && s.assignee ? { p_assignee_id: s.assignee } : {}) };
    const { error } = await client.rpc(fn, params);
    assert.equal(error?.message, code, `${fn} ${JSON.stringify(params)}`);
  }
  assert.equal((await ben.rpc('dismiss_email_suggestion', { p_suggestion_id: one.id })).error, null);
  assert.equal((await anna.rpc('accept_email_suggestion', { p_suggestion_id: one.id })).error.message, 'suggestion_not_open');
  assert.equal((await anna.rpc('dismiss_email_suggestion', { p_suggestion_id: one.id })).error.message, 'suggestion_not_open');
  assert.equal((await ben.rpc('accept_email_suggestion', { p_suggestion_id: two.id })).error, null);
  assert.equal((await ben.rpc('accept_email_suggestion', { p_suggestion_id: two.id })).error.message, 'suggestion_not_open');
});

test('undoing an automatic task removes the task and ends the suggestion', async () => {
  const contact = knownContact(adminSql, ids.nord, { name: 'Nils Nagel', address: `nils-${process.pid}@example.org`, company: `Nagel KG ${process.pid}` });
  const rows = await suggestionsFor([
    { from: contact.address, subject: 'Angebot Bandenwerbung', body: 'Wir hätten gern ein Angebot mit Ihren Konditionen.' },
  ]);
  const auto = rows.find((r) => r.status === 'auto_created');
  assert.ok(auto, JSON.stringify(rows));
  assert.equal((await emil.rpc('undo_email_auto_task', { p_suggestion_id: auto.id })).error.message, 'suggestion_not_found');
  assert.equal((await anna.rpc('undo_email_auto_task', { p_suggestion_id: auto.id })).error, null);
  const task = (await anna.from('tasks').select('deleted_at').eq('id', auto.created_task_id).single()).data;
  assert.ok(task.deleted_at);
  assert.equal((await anna.from('email_suggestions').select('status').eq('id', auto.id).single()).data.status, 'undone');
  assert.equal((await anna.rpc('undo_email_auto_task', { p_suggestion_id: auto.id })).error.message, 'suggestion_not_auto_created');
});

test('accepting an appointment puts it into the calendar; a note goes onto the lead', async () => {
  const contact = knownContact(adminSql, ids.nord, { name: 'Ute Ufer', address: `ute-${process.pid}@example.org`, company: `Ufer e. V. ${process.pid}` });
  const rows = await suggestionsFor([
    { from: contact.address, subject: 'Terminvorschlag', body: 'Hätten Sie nächsten Dienstag um 10 Uhr Zeit für ein Treffen?' },
  ]);
  const event = rows.find((r) => r.suggestion_type === 'event');
  const note = rows.find((r) => r.suggestion_type === 'note');
  assert.ok(event?.start_at && note?.lead_id === contact.leadId, JSON.stringify(rows));

  assert.equal((await emil.rpc('accept_email_suggestion', { p_suggestion_id: event.id })).error.message, 'suggestion_not_found');
  const { data: eventId, error } = await ben.rpc('accept_email_suggestion', { p_suggestion_id: event.id });
  assert.equal(error, null, JSON.stringify(error));
  const created = (await ben.from('calendar_events').select('*').eq('id', eventId).single()).data;
  assert.deepEqual([created.title, new Date(created.start_at).getTime(), new Date(created.end_at) - new Date(created.start_at)],
    [event.title, new Date(event.start_at).getTime(), 3600000]);
  assert.deepEqual([created.contact_id, created.company_id, created.lead_id], [contact.contactId, contact.companyId, contact.leadId]);
  const decided = (await ben.from('email_suggestions').select('status, created_entity_id').eq('id', event.id).single()).data;
  assert.deepEqual(decided, { status: 'accepted', created_entity_id: eventId });

  const notes = adminSql("SELECT to_regprocedure('public.add_lead_note(uuid, text, text)') IS NOT NULL").trim() === 't';
  const accepted = await ben.rpc('accept_email_suggestion', { p_suggestion_id: note.id });
  if (notes) {
    assert.equal(accepted.error, null, JSON.stringify(accepted.error));
    const entry = (await ben.from('lead_activities').select('lead_id, activity_type, description').eq('id', accepted.data).single()).data;
    assert.deepEqual([entry?.lead_id, entry?.activity_type], [contact.leadId, 'NOTE']);
    assert.ok(entry.description.trim(), JSON.stringify(entry));
  } else {
    assert.equal(accepted.error.message, 'suggestion_type_not_supported');
    assert.equal((await anna.from('email_suggestions').select('status').eq('id', note.id).single()).data.status, 'open');
  }
});

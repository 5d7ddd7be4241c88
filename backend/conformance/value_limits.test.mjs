// Limits on what callers write: texts longer than their column allows answer "value_too_long",
// dates outside 1900–2200 (and ±infinity) "invalid_date", and a JSON value of the wrong type for a
// text argument "invalid_parameter_type"; each time with the bare code as the message, a short
// detail and nothing stored. A value at the limit still passes.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { T, as, call, unique, freshLead } from './crm_support.mjs';

let owner;
before(async () => {
  owner = await as('owner');
});

const text = (length) => 'x'.repeat(length);
// A name of many words, as create_contact splits it into first and last name.
const name = (length) => 'Anna '.repeat(length).slice(0, length - 1).padEnd(length, 'x');
const email = (length) => `${'a'.repeat(length - '@crm.test'.length)}@crm.test`;
const pushToken = (length) => `${unique('limit').replace(/\W/g, '-')}-${'t'.repeat(length)}`.slice(0, length);

async function refused(fn, params, code) {
  const { data, error, status } = await owner.rpc(fn, params);
  assert.ok(error, `${fn} succeeded with ${JSON.stringify(data)}`);
  assert.deepEqual([status, error.code, error.message], [400, code, code], `${fn}: ${JSON.stringify(error)}`);
  // The refusal names the argument or column and never echoes the value back.
  assert.ok(JSON.stringify(error).length < 400, JSON.stringify(error).slice(0, 400));
  return error;
}

async function fixtures() {
  const { leadId, companyId } = await freshLead();
  const contactId = await call(owner, 'create_contact', { p_workspace_id: T.nord, p_full_name: unique('Kontakt Grenze') });
  const taskId = await call(owner, 'create_task', { p_workspace_id: T.nord, p_title: unique('Aufgabe Grenze') });
  const eventId = await call(owner, 'create_calendar_event', { p_workspace_id: T.nord, p_title: unique('Termin Grenze'),
    p_start_at: '2031-05-06T09:00:00Z', p_end_at: '2031-05-06T10:00:00Z' });
  const noteId = await call(owner, 'add_lead_note', { p_lead_id: leadId, p_note: 'Notiz' });
  const path = `${T.nord}/${T.owner}/${unique('grenze').replace(/\W/g, '_')}.txt`;
  const upload = await owner.storage.from('capture-uploads').upload(path, Buffer.from('Inhalt'), { contentType: 'text/plain' });
  assert.equal(upload.error, null, JSON.stringify(upload.error));
  return { leadId, companyId, contactId, taskId, eventId, noteId, path };
}

test('every text a caller writes has a maximum: one character over it is refused, the limit itself is stored', async () => {
  const f = await fixtures();
  const doc = { p_workspace_id: T.nord, p_storage_path: f.path, p_file_name: 'Grenze.txt', p_mime_type: 'text/plain', p_lead_id: f.leadId };
  // [function, arguments for a value, limit, value of a length]
  const cases = [
    ['create_task', (v) => ({ p_workspace_id: T.nord, p_title: v }), 500],
    ['create_task', (v) => ({ p_workspace_id: T.nord, p_title: 'Aufgabe', p_description: v }), 50000],
    ['update_task', (v) => ({ p_task_id: f.taskId, p_title: v }), 500],
    ['create_calendar_event', (v) => ({ p_workspace_id: T.nord, p_title: 'Termin', p_description: v,
      p_start_at: '2031-05-07T09:00:00Z', p_end_at: '2031-05-07T10:00:00Z' }), 50000],
    ['update_calendar_event', (v) => ({ p_event_id: f.eventId, p_title: v }), 500],
    ['update_calendar_event', (v) => ({ p_event_id: f.eventId, p_location: v }), 500],
    ['update_calendar_event', (v) => ({ p_event_id: f.eventId, p_meeting_url: v }), 2048],
    ['create_company', (v) => ({ p_workspace_id: T.nord, p_name: v }), 300],
    ['update_company', (v) => ({ p_company_id: f.companyId, p_city: v }), 200],
    ['update_company', (v) => ({ p_company_id: f.companyId, p_league: v }), 200],
    ['update_company', (v) => ({ p_company_id: f.companyId, p_website: v }), 2048],
    ['create_contact', (v) => ({ p_workspace_id: T.nord, p_full_name: v }), 300, name],
    ['create_contact', (v) => ({ p_workspace_id: T.nord, p_full_name: 'Kontakt', p_job_title: v }), 200],
    ['update_contact', (v) => ({ p_contact_id: f.contactId, p_business_phone: v }), 100],
    ['update_contact', (v) => ({ p_contact_id: f.contactId, p_business_email: v }), 320, email],
    ['set_lead_next_action', (v) => ({ p_lead_id: f.leadId, p_next_action: v }), 500],
    ['set_lead_status', (v) => ({ p_lead_id: f.leadId, p_status: 'ON_HOLD', p_reason: v }), 2000],
    ['set_lead_score', (v) => ({ p_lead_id: f.leadId, p_score: 50, p_reason: v }), 2000],
    ['add_lead_note', (v) => ({ p_lead_id: f.leadId, p_note: 'Notiz', p_title: v }), 500],
    ['add_lead_note', (v) => ({ p_lead_id: f.leadId, p_note: v }), 100000],
    ['update_lead_note', (v) => ({ p_activity_id: f.noteId, p_body: v }), 100000],
    ['register_document', (v) => ({ ...doc, p_file_name: v }), 500],
    ['register_document', (v) => ({ ...doc, p_mime_type: v }), 255],
    ['register_document', (v) => ({ ...doc, p_summary: v }), 100000],
    ['register_push_token', (v) => ({ p_token: v, p_platform: 'web' }), 512, pushToken],
    ['register_push_token', (v) => ({ p_token: pushToken(40), p_platform: 'web', p_device_id: v }), 200],
  ];
  for (const [fn, params, limit, make = text] of cases) {
    const what = `${fn} ${Object.keys(params('')).at(-1)}`;
    const error = await refused(fn, params(make(limit + 1)), 'value_too_long');
    assert.match(error.details, new RegExp(`at most ${limit} characters`), what);
    const { error: atLimit } = await owner.rpc(fn, params(make(limit)));
    assert.equal(atLimit, null, `${what} at ${limit}: ${JSON.stringify(atLimit)}`);
  }
  // The 800 kB note title of before: refused, and the timeline holds no trace of it.
  await refused('add_lead_note', { p_lead_id: f.leadId, p_note: 'Notiz', p_title: text(800000) }, 'value_too_long');
  const notes = await owner.from('lead_activities').select('title').eq('lead_id', f.leadId).eq('activity_type', 'NOTE');
  assert.ok(notes.data.every((n) => n.title === null || n.title.length <= 500));
});

test('dates outside 1900–2200, ±infinity and unreadable dates are refused; the years at either end pass', async () => {
  const f = await fixtures();
  const task = (v) => ['create_task', { p_workspace_id: T.nord, p_title: 'Aufgabe Datum', p_due_at: v }];
  const cases = [
    task('infinity'),
    task('-infinity'),
    task('4714-11-24 00:00:00+00 BC'),
    task('1899-12-31T23:59:59Z'),
    task('2201-01-01T00:00:00Z'),
    // Beyond what PostgreSQL reads at all, and no date in the first place.
    task('300000-01-01T00:00:00Z'),
    task('morgen früh'),
    ['set_task_due_date', { p_task_id: f.taskId, p_due_at: 'infinity' }],
    ['create_calendar_event', { p_workspace_id: T.nord, p_title: 'Immer', p_start_at: '-infinity', p_end_at: 'infinity' }],
    ['update_calendar_event', { p_event_id: f.eventId, p_end_at: '9999-12-31T10:00:00Z' }],
    ['set_lead_next_action', { p_lead_id: f.leadId, p_next_action: 'Anrufen', p_next_action_at: '0001-01-01T00:00:00Z' }],
  ];
  for (const [fn, params] of cases) await refused(fn, params, 'invalid_date');
  const passing = [
    task('1900-01-01T00:00:00Z'),
    task('2200-12-31T23:59:59Z'),
    ['create_calendar_event', { p_workspace_id: T.nord, p_title: 'Früher Termin', p_start_at: '1900-01-01T00:00:00Z',
      p_end_at: '1900-01-01T01:00:00Z' }],
    ['create_calendar_event', { p_workspace_id: T.nord, p_title: 'Später Termin', p_start_at: '2200-12-31T22:00:00Z',
      p_end_at: '2200-12-31T23:59:59Z' }],
    ['set_lead_next_action', { p_lead_id: f.leadId, p_next_action: 'Anrufen', p_next_action_at: '2031-01-01T09:00:00Z' }],
  ];
  for (const [fn, params] of passing) {
    const { error } = await owner.rpc(fn, params);
    assert.equal(error, null, `${fn} ${JSON.stringify(params)}: ${JSON.stringify(error)}`);
  }
  const lead = await owner.from('leads').select('next_action_at').eq('id', f.leadId).single();
  assert.equal(new Date(lead.data.next_action_at).toISOString(), '2031-01-01T09:00:00.000Z');
});

test('the page\'s one direct write refuses an unbounded date too', async () => {
  const inserted = await owner.from('notification_preferences')
    .upsert({ user_id: T.owner, workspace_id: T.sued, push_enabled: true }, { onConflict: 'user_id,workspace_id' }).select().single();
  assert.equal(inserted.error, null, JSON.stringify(inserted.error));
  const infinite = await owner.from('notification_preferences').update({ updated_at: 'infinity' }).eq('id', inserted.data.id);
  assert.deepEqual([infinite.status, infinite.error?.message], [400, 'invalid_date']);
  const now = await owner.from('notification_preferences').update({ push_enabled: false, updated_at: new Date().toISOString() })
    .eq('id', inserted.data.id);
  assert.equal(now.error, null, JSON.stringify(now.error));
});

test('a JSON object, array, number or boolean for a text argument is refused, naming the argument', async () => {
  const { leadId, companyId } = await freshLead();
  const cases = [
    ['add_lead_note', { p_lead_id: leadId, p_note: {} }, 'p_note'],
    ['add_lead_note', { p_lead_id: leadId, p_note: 'Notiz', p_title: ['Titel'] }, 'p_title'],
    ['create_task', { p_workspace_id: T.nord, p_title: 12 }, 'p_title'],
    ['update_company', { p_company_id: companyId, p_name: true }, 'p_name'],
    ['create_contact', { p_workspace_id: T.nord, p_full_name: 'Kontakt', p_business_phone: 4943112345 }, 'p_business_phone'],
    ['register_push_token', { p_token: { token: 'x' }, p_platform: 'web' }, 'p_token'],
    ['create_calendar_event', { p_workspace_id: T.nord, p_title: { de: 'Termin' }, p_start_at: '2031-05-08T09:00:00Z',
      p_end_at: '2031-05-08T10:00:00Z' }, 'p_title'],
    // An object is no uuid or date either.
    ['set_lead_next_action', { p_lead_id: { id: leadId }, p_next_action: 'Anrufen' }, 'p_lead_id'],
    ['create_task', { p_workspace_id: T.nord, p_title: 'Aufgabe', p_due_at: ['2031-01-01'] }, 'p_due_at'],
  ];
  for (const [fn, params, argument] of cases) {
    const error = await refused(fn, params, 'invalid_parameter_type');
    assert.match(error.details, new RegExp(`^Argument ${argument} takes `), fn);
  }
  const notes = await owner.from('lead_activities').select('description').eq('lead_id', leadId).eq('activity_type', 'NOTE');
  assert.deepEqual(notes.data, []);
  // The same calls with texts pass; json arguments still take objects.
  assert.ok(await call(owner, 'add_lead_note', { p_lead_id: leadId, p_note: '{}', p_title: 'Titel' }));
  assert.ok(await call(owner, 'create_contact', { p_workspace_id: T.nord, p_full_name: 'Kontakt', p_business_phone: '04943112345' }));
  const scored = await owner.rpc('set_lead_score', { p_lead_id: leadId, p_score: 70, p_components: { fit: 40, reach: 30 } });
  assert.equal(scored.error, null, JSON.stringify(scored.error));
});

test('score components are bounded as JSON', async () => {
  const { leadId } = await freshLead();
  const error = await refused('set_lead_score', { p_lead_id: leadId, p_score: 70, p_components: { note: text(10000) } }, 'value_too_long');
  assert.match(error.details, /leads\.score_components takes at most 10000 bytes/);
});

// Documents: a file the caller uploaded into their own folder of the workspace is registered for a
// lead and/or company of that workspace, shows in the lead's list and timeline, and its removal
// makes it unreadable.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { ids, T, as, call, failure, unique, freshLead, timeline, DOCUMENT_LIST } from './crm_support.mjs';

let owner, sales, viewer, frieda;
before(async () => {
  [owner, sales, viewer, frieda] = await Promise.all(['owner', 'sales', 'viewer', 'frieda'].map((who) => as(who)));
});

async function upload(client, path, text = 'Inhalt') {
  const { error } = await client.storage.from('capture-uploads').upload(path, Buffer.from(text), { contentType: 'text/plain' });
  assert.equal(error, null, JSON.stringify(error));
  return path;
}

const own = (workspace, user, name) => `${workspace}/${user}/${unique(name).replace(/\s/g, '_')}.txt`;

test('register_document: the own uploaded file for a lead and company; it lists newest first and enters the timeline', async () => {
  const { leadId, companyId } = await freshLead();
  const first = await upload(owner, own(T.nord, T.owner, 'angebot'));
  const second = await upload(owner, own(T.nord, T.owner, 'notiz'));
  const withSize = await call(owner, 'register_document', {
    p_workspace_id: T.nord, p_storage_path: first, p_file_name: 'Angebot.pdf', p_mime_type: 'application/pdf',
    p_size_bytes: 6, p_lead_id: leadId, p_company_id: companyId, p_calendar_event_id: null, p_summary: ' Angebot 2027 ' });
  const withoutSize = await call(owner, 'register_document', {
    p_workspace_id: T.nord, p_storage_path: second, p_file_name: 'Notiz.txt', p_mime_type: 'text/plain', p_lead_id: leadId });
  const onlyCompany = await call(owner, 'register_document', {
    p_workspace_id: T.nord, p_storage_path: second, p_file_name: 'Für die Firma.txt', p_mime_type: 'text/plain', p_company_id: companyId });
  const { data } = await sales.from('documents').select(DOCUMENT_LIST).eq('lead_id', leadId).order('created_at', { ascending: false });
  assert.deepEqual(data.map((d) => [d.id, d.file_name, d.size_bytes, d.summary]),
    [[withoutSize, 'Notiz.txt', null, null], [withSize, 'Angebot.pdf', 6, 'Angebot 2027']]);
  const company = await sales.from('documents').select('id').eq('company_id', companyId).order('created_at');
  assert.deepEqual(company.data.map((d) => d.id), [withSize, onlyCompany]);
  const entries = (await timeline(leadId)).filter((a) => a.activity_type === 'DOCUMENT_ADDED').map((a) => [a.title, a.description]);
  assert.deepEqual(entries, [['Notiz.txt', null], ['Angebot.pdf', 'Angebot 2027']]);
});

test('register_document refuses other folders, missing files, rows of other workspaces and callers without the right', async () => {
  const { leadId } = await freshLead();
  const path = await upload(owner, own(T.nord, T.owner, 'pruefung'));
  const bens = await upload(sales, own(T.nord, T.sales, 'sales'));
  const inSued = await upload(owner, own(T.sued, T.owner, 'sued'));
  const suedEvent = await call(owner, 'create_calendar_event', { p_workspace_id: T.sued, p_title: unique('Termin in Süd'),
    p_start_at: '2031-03-04T09:00:00Z', p_end_at: '2031-03-04T10:00:00Z' });
  const base = { p_workspace_id: T.nord, p_storage_path: path, p_file_name: 'x.txt', p_mime_type: 'text/plain' };
  const cases = [
    [owner, { ...base, p_storage_path: bens }, 'storage_path_not_allowed'],
    [owner, { ...base, p_storage_path: inSued }, 'storage_path_not_allowed'],
    [owner, { ...base, p_storage_path: `${T.nord}/${T.owner}/../${T.sales}/x` }, 'storage_object_not_found'],
    [owner, { ...base, p_storage_path: `${T.nord}/${T.owner}/fehlt.txt` }, 'storage_object_not_found'],
    [owner, { ...base, p_file_name: '  ' }, 'file_name_required'],
    [owner, { ...base, p_size_bytes: -1 }, 'invalid_size'],
    [owner, { ...base, p_lead_id: ids.hansaLead }, 'lead_not_found'],
    [owner, { ...base, p_company_id: T.suedCompany }, 'company_workspace_mismatch'],
    [owner, { ...base, p_company_id: ids.hansa }, 'company_not_found'],
    [owner, { ...base, p_calendar_event_id: '00000000-0000-4000-8000-00000000dead' }, 'calendar_event_not_found'],
    [owner, { ...base, p_calendar_event_id: suedEvent }, 'calendar_event_workspace_mismatch'],
    [sales, { ...base, p_storage_path: bens, p_calendar_event_id: suedEvent }, 'calendar_event_not_found'],
    [viewer, { ...base, p_lead_id: leadId }, 'permission_denied'],
    [frieda, { ...base, p_lead_id: leadId }, 'organization_workspace_mismatch'],
    [owner, { ...base, p_workspace_id: T.sued, p_storage_path: inSued, p_lead_id: leadId }, 'lead_workspace_mismatch'],
  ];
  for (const [client, params, code] of cases) {
    assert.equal(await failure(client, 'register_document', params), code, JSON.stringify(params));
  }
  const none = await owner.from('documents').select('id').eq('lead_id', leadId);
  assert.deepEqual(none.data, []);
});

test('soft_delete_document: only the uploader removes it, then no one reads it; removing twice is no error', async () => {
  const { leadId } = await freshLead();
  const path = await upload(owner, own(T.nord, T.owner, 'weg'));
  const id = await call(owner, 'register_document', { p_workspace_id: T.nord, p_storage_path: path, p_file_name: 'Weg.txt',
    p_mime_type: 'text/plain', p_lead_id: leadId });
  const cases = [
    [sales, 'storage_path_not_allowed'],
    [viewer, 'permission_denied'],
    [frieda, 'document_not_found'],
  ];
  for (const [client, code] of cases) assert.equal(await failure(client, 'soft_delete_document', { p_document_id: id }), code);
  await call(owner, 'soft_delete_document', { p_document_id: id });
  for (const client of [owner, sales, viewer]) {
    assert.deepEqual((await client.from('documents').select('id').eq('id', id)).data, []);
  }
  await call(owner, 'soft_delete_document', { p_document_id: id });
  assert.equal(await failure(owner, 'soft_delete_document', { p_document_id: '00000000-0000-4000-8000-00000000dead' }), 'document_not_found');
});

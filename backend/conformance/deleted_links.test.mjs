// A deleted company, contact or lead is no link target: every function that takes one refuses it with
// the code of an unknown one and makes nothing, a live lead brings its company along only while that
// company lives, and an e-mail suggestion accepted after its lead or company went links what lives.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { T, as, call, unique, freshLead, adminRows } from './crm_support.mjs';

let owner;
let deletedLead;
before(async () => {
  owner = await as('owner');
  ({ leadId: deletedLead } = await freshLead());
  await call(owner, 'soft_delete_lead', { p_lead_id: deletedLead });
});

const start = '2031-05-06T09:00:00Z';
const end = '2031-05-06T10:00:00Z';

async function upload(name) {
  const path = `${T.nord}/${T.owner}/${unique(name).replace(/\s/g, '_')}.txt`;
  const { error } = await owner.storage.from('capture-uploads').upload(path, Buffer.from('Inhalt'), { contentType: 'text/plain' });
  assert.equal(error, null, JSON.stringify(error));
  return path;
}

// Each function with the link and a title or file name of its own, and where its rows are found.
const writes = {
  create_task: { table: 'tasks', column: 'title', params: async (name) => ({ p_workspace_id: T.nord, p_title: name }) },
  create_calendar_event: {
    table: 'calendar_events',
    column: 'title',
    params: async (name) => ({ p_workspace_id: T.nord, p_title: name, p_start_at: start, p_end_at: end }),
  },
  register_document: {
    table: 'documents',
    column: 'file_name',
    params: async (name) => ({ p_workspace_id: T.nord, p_storage_path: await upload('verknuepft'), p_file_name: name, p_mime_type: 'text/plain' }),
  },
  create_contact: { table: 'contacts', column: 'full_name', params: async (name) => ({ p_workspace_id: T.nord, p_full_name: name }) },
  create_lead: { table: 'leads', column: null, params: async () => ({ p_workspace_id: T.nord }) },
};

test('a deleted lead, company or contact is refused alike by every function that links one, and nothing is made', async () => {
  const cases = [
    ['create_task', { p_lead_id: () => deletedLead }, 'lead_not_found'],
    ['create_calendar_event', { p_lead_id: () => deletedLead }, 'lead_not_found'],
    ['register_document', { p_lead_id: () => deletedLead }, 'lead_not_found'],
    ['create_task', { p_company_id: () => T.deletedCompany }, 'company_not_found'],
    ['create_calendar_event', { p_company_id: () => T.deletedCompany }, 'company_not_found'],
    ['register_document', { p_company_id: () => T.deletedCompany }, 'company_not_found'],
    ['create_contact', { p_company_id: () => T.deletedCompany }, 'company_not_found'],
    ['create_lead', { p_company_id: () => T.deletedCompany }, 'company_not_found'],
    ['create_calendar_event', { p_contact_id: () => T.deletedContact }, 'contact_not_found'],
    ['create_lead', { p_primary_contact_id: () => T.deletedContact }, 'contact_not_found'],
  ];
  const answers = [];
  for (const [fn, link, code] of cases) {
    const name = unique(`Gelöscht verknüpft ${fn}`);
    const [param, id] = Object.entries(link)[0];
    const { data, error } = await owner.rpc(fn, { ...(await writes[fn].params(name)), [param]: id() });
    answers.push([fn, param, data, error?.message]);
    if (writes[fn].column) {
      const made = await owner.from(writes[fn].table).select('id').eq('workspace_id', T.nord).eq(writes[fn].column, name);
      assert.deepEqual(made.data, [], `${fn} ${param} made nothing`);
    }
  }
  assert.deepEqual(answers, cases.map(([fn, link, code]) => [fn, Object.keys(link)[0], null, code]));
  const leadsOfDeleted = await owner.from('leads').select('id').eq('company_id', T.deletedCompany);
  assert.deepEqual(leadsOfDeleted.data, [], 'no lead for the deleted company');
});

test('a live lead whose company was deleted is linked without the company', async () => {
  const { leadId, companyId } = await freshLead();
  await call(owner, 'set_lead_status', { p_lead_id: leadId, p_status: 'WON' });
  await call(owner, 'soft_delete_company', { p_company_id: companyId });
  for (const fn of ['create_task', 'create_calendar_event']) {
    const id = await call(owner, fn, { ...(await writes[fn].params(unique(`Gewonnen ${fn}`))), p_lead_id: leadId });
    const { data } = await owner.from(writes[fn].table).select('lead_id, company_id').eq('id', id).single();
    assert.deepEqual(data, { lead_id: leadId, company_id: null }, fn);
  }
});

test('an e-mail suggestion accepted after its lead and company were deleted links only what still lives', async () => {
  const { leadId, companyId } = await freshLead();
  const contact = await call(owner, 'create_contact', { p_workspace_id: T.nord, p_full_name: unique('Mia Mail'), p_company_id: companyId });
  const suggestion = (type) => adminRows(`INSERT INTO public.email_suggestions
      (workspace_id, suggestion_type, title, start_at, company_id, contact_id, lead_id)
      VALUES ('${T.nord}', '${type}', 'Vorschlag ${type}', '${start}', '${companyId}', '${contact}', '${leadId}')
      RETURNING id`)[0][0];
  const task = suggestion('task');
  const event = suggestion('event');
  await call(owner, 'set_lead_status', { p_lead_id: leadId, p_status: 'LOST', p_reason: 'Kein Bedarf' });
  await call(owner, 'soft_delete_lead', { p_lead_id: leadId });
  await call(owner, 'soft_delete_company', { p_company_id: companyId });
  const taskId = await call(owner, 'accept_email_suggestion', { p_suggestion_id: task });
  const eventId = await call(owner, 'accept_email_suggestion', { p_suggestion_id: event });
  const links = 'company_id, contact_id, lead_id';
  assert.deepEqual((await owner.from('tasks').select(links).eq('id', taskId).single()).data,
    { company_id: null, contact_id: contact, lead_id: null });
  assert.deepEqual((await owner.from('calendar_events').select(links).eq('id', eventId).single()).data,
    { company_id: null, contact_id: contact, lead_id: null });
});

// A task or an appointment links a company, contact or lead only when its creator may read that
// record: without crm.read an existing id answers exactly like an unknown one and nothing is made,
// so neither the link's company nor the existence of ids can be learnt through it. Runs in the CRM
// test company, whose assistant writes tasks and appointments but has no crm.read.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { T, as, call, unique } from './crm_support.mjs';

const unknown = '42000000-0000-4000-8000-00000000ffff';
let owner, assistant, records;
before(async () => {
  [owner, assistant] = await Promise.all([as('owner'), as('assistant')]);
  const company = await call(owner, 'create_company', { p_workspace_id: T.nord, p_name: unique('Verknüpft GmbH') });
  const contact = await call(owner, 'create_contact', { p_workspace_id: T.nord, p_full_name: 'Lina Link', p_company_id: company });
  const lead = await call(owner, 'create_lead', { p_workspace_id: T.nord, p_company_id: company });
  records = { company, contact, lead };
});

const start = new Date(Date.UTC(2027, 2, 3, 9)).toISOString();
const end = new Date(Date.UTC(2027, 2, 3, 10)).toISOString();
const calls = {
  create_task: (title, link) => ({ p_workspace_id: T.nord, p_title: title, ...link }),
  create_calendar_event: (title, link) => ({ p_workspace_id: T.nord, p_title: title, p_start_at: start, p_end_at: end, ...link }),
};
const tables = { create_task: 'tasks', create_calendar_event: 'calendar_events' };

test('without crm.read a link to an existing record is refused like one to an unknown id', async () => {
  const cases = [
    ['create_task', 'p_lead_id', 'lead', 'lead_not_found'],
    ['create_task', 'p_company_id', 'company', 'company_not_found'],
    ['create_calendar_event', 'p_lead_id', 'lead', 'lead_not_found'],
    ['create_calendar_event', 'p_company_id', 'company', 'company_not_found'],
    ['create_calendar_event', 'p_contact_id', 'contact', 'contact_not_found'],
  ];
  for (const [fn, param, record, code] of cases) {
    const title = unique(`Verknüpfung ${fn} ${param}`);
    const answers = [];
    for (const id of [records[record], unknown]) {
      const { data, error, status } = await assistant.rpc(fn, calls[fn](title, { [param]: id }));
      answers.push([data, status, error?.message]);
    }
    assert.deepEqual(answers, [[null, 400, code], [null, 400, code]], `${fn} ${param}`);
    const made = await owner.from(tables[fn]).select('id').eq('workspace_id', T.nord).eq('title', title);
    assert.deepEqual(made.data, [], `${fn} ${param} created nothing`);
  }
});

test('with crm.read the same links are made and bring the lead company along', async () => {
  for (const fn of Object.keys(calls)) {
    const id = await call(owner, fn, calls[fn](unique(`Mit Lead ${fn}`), { p_lead_id: records.lead }));
    const row = await owner.from(tables[fn]).select('lead_id, company_id').eq('id', id).single();
    assert.deepEqual(row.data, { lead_id: records.lead, company_id: records.company }, fn);
  }
  // Without links the assistant still creates both.
  for (const fn of Object.keys(calls)) await call(assistant, fn, calls[fn](unique(`Ohne Verknüpfung ${fn}`), {}));
});

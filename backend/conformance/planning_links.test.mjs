// A task or an appointment links a company, contact or lead only when its creator may read that
// record: without crm.read an existing id answers exactly like an unknown one and nothing is made,
// so neither the link's company nor the existence of ids can be learnt through it.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { signedIn, ids } from './helpers.mjs';

// Hansa Sportpark GmbH with its contact and lead, all in Vertrieb Nord.
const nord = {
  company: '40000000-0000-4000-8000-000000000001',
  contact: '41000000-0000-4000-8000-000000000001',
  lead: '42000000-0000-4000-8000-000000000001',
};
const unknown = '42000000-0000-4000-8000-00000000ffff';

let anna, emil;
before(async () => {
  [anna, emil] = (await Promise.all(['anna@demo.rivo', 'emil@demo.rivo'].map((e) => signedIn(e)))).map((s) => s.client);
});

const start = new Date(Date.UTC(2027, 2, 3, 9)).toISOString();
const end = new Date(Date.UTC(2027, 2, 3, 10)).toISOString();
const calls = {
  create_task: (title, link) => ({ p_workspace_id: ids.nord, p_title: title, ...link }),
  create_calendar_event: (title, link) => ({ p_workspace_id: ids.nord, p_title: title, p_start_at: start, p_end_at: end, ...link }),
};
const tables = { create_task: 'tasks', create_calendar_event: 'calendar_events' };

test('without crm.read a link to an existing record is refused like one to an unknown id', async () => {
  const cases = [
    ['create_task', 'p_lead_id', nord.lead, 'lead_workspace_mismatch'],
    ['create_task', 'p_company_id', nord.company, 'company_workspace_mismatch'],
    ['create_calendar_event', 'p_lead_id', nord.lead, 'lead_workspace_mismatch'],
    ['create_calendar_event', 'p_company_id', nord.company, 'company_workspace_mismatch'],
    ['create_calendar_event', 'p_contact_id', nord.contact, 'contact_workspace_mismatch'],
  ];
  for (const [fn, param, existing, code] of cases) {
    const title = `Verknüpfung ${fn} ${param} ${Date.now()}`;
    const answers = [];
    for (const id of [existing, unknown]) {
      const { data, error, status } = await emil.rpc(fn, calls[fn](title, { [param]: id }));
      answers.push([data, status, error?.message]);
    }
    assert.deepEqual(answers, [[null, 400, code], [null, 400, code]], `${fn} ${param}`);
    const made = await anna.from(tables[fn]).select('id').eq('workspace_id', ids.nord).eq('title', title);
    assert.deepEqual(made.data, [], `${fn} ${param} created nothing`);
  }
});

test('with crm.read the same links are made and bring the lead company along', async () => {
  for (const fn of Object.keys(calls)) {
    const { data: id, error } = await anna.rpc(fn, calls[fn](`Mit Lead ${fn}`, { p_lead_id: nord.lead }));
    assert.equal(error, null, fn);
    const row = await anna.from(tables[fn]).select('lead_id, company_id').eq('id', id).single();
    assert.deepEqual(row.data, { lead_id: nord.lead, company_id: nord.company }, fn);
  }
  // Without links emil still creates both.
  for (const fn of Object.keys(calls)) {
    assert.equal((await emil.rpc(fn, calls[fn](`Ohne Verknüpfung ${fn}`, {}))).error, null, fn);
  }
});

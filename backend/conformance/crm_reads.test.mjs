// The CRM's reads as the page sends them (columns, embeds, filters, orders, ranges, counts, single
// rows) against the demo data of Vertrieb Nord: each returns the rows it should, in order, across
// pages without repeats or gaps. Expected rows come from the database directly.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  ids, as, allPages, consistently, PAGE_SIZE, LEAD_LIST_SEARCHED, COMPANY_LIST, CONTACT_LIST, NORD, idsOf, column,
  contains, liveLeads, byScore,
} from './crm_support.mjs';

test('companies page by name through every live company; the list columns come as asked', async () => {
  const anna = await as('anna');
  await consistently(async () => {
    const rows = await allPages((o) => anna.from('companies').select(COMPANY_LIST, o).eq('workspace_id', ids.nord)
      .is('deleted_at', null).order('name', { ascending: true }));
    assert.ok(rows.length > 300);
    assert.deepEqual(idsOf(rows), column(`SELECT id FROM companies WHERE workspace_id = ${NORD} AND deleted_at IS NULL ORDER BY name, id`));
    assert.deepEqual(Object.keys(rows[0]), ['id', 'name', 'city', 'league', 'company_type', 'status']);
    assert.ok(!idsOf(rows).includes(ids.deletedCompany));
  });
});

test('searches are literal: "%", "_" and "\\" in the text match only themselves', async () => {
  const anna = await as('anna');
  const names = async (table, col, pattern) => {
    const { data, error } = await anna.from(table).select(col).eq('workspace_id', ids.nord).is('deleted_at', null)
      .ilike(col, pattern).order(col);
    assert.equal(error, null);
    return data.map((r) => r[col]);
  };
  const cases = [
    ['companies', 'name', contains('sport_e'), ['Sport_Events Nord GmbH']],
    ['companies', 'name', contains('100%'), ['100% Handball Kiel e. V.']],
    ['companies', 'name', contains('hansa_sportpark'), []],
    ['companies', 'name', '%hansa_sportpark%', ['Hansa Sportpark GmbH']],  // unescaped, "_" is any character
    ['companies', 'name', contains('a\\b'), []],
    ['contacts', 'full_name', contains('jana jen'), ['Jana Jensen']],
  ];
  for (const [table, col, pattern, expected] of cases) {
    assert.deepEqual(await names(table, col, pattern), expected, pattern);
  }
  const kiel = await names('companies', 'name', contains('KIEL'));
  assert.deepEqual(kiel, column(`SELECT name FROM companies WHERE workspace_id = ${NORD} AND deleted_at IS NULL
                                 AND name ILIKE '%kiel%' ORDER BY name, id`));
});

test('a company opens by id (also when deleted) with its contacts by name and its leads by score', async () => {
  const anna = await as('anna');
  const company = await anna.from('companies').select('*').eq('id', ids.hansa).single();
  for (const key of ['id', 'workspace_id', 'name', 'legal_name', 'city', 'website', 'league', 'company_type', 'status',
    'created_at', 'deleted_at']) {
    assert.ok(key in company.data, key);
  }
  const deleted = await anna.from('companies').select('*').eq('id', ids.deletedCompany).single();
  assert.ok(deleted.data.deleted_at);
  await consistently(async () => {
    const some = column(`SELECT company_id FROM contacts WHERE workspace_id = ${NORD} AND company_id IS NOT NULL
                         GROUP BY company_id HAVING count(*) > 1 ORDER BY company_id LIMIT 1`)[0];
    const contacts = await anna.from('contacts').select('*').eq('company_id', some).is('deleted_at', null)
      .order('full_name', { ascending: true });
    assert.deepEqual(idsOf(contacts.data), column(`SELECT id FROM contacts WHERE company_id = '${some}' AND deleted_at IS NULL ORDER BY full_name, id`));
    const leads = await anna.from('leads').select('id, score, priority, status, pipeline_stages(name, stage_key)')
      .eq('company_id', some).is('deleted_at', null).order('score', byScore);
    assert.deepEqual(idsOf(leads.data), column(`SELECT id FROM leads WHERE company_id = '${some}' AND deleted_at IS NULL ORDER BY score DESC NULLS LAST, id`));
    assert.deepEqual(Object.keys(leads.data[0]), ['id', 'score', 'priority', 'status', 'pipeline_stages']);
  });
});

test('contacts page by full name with their company; one opens by id with its company', async () => {
  const anna = await as('anna');
  await consistently(async () => {
    const rows = await allPages((o) => anna.from('contacts').select(CONTACT_LIST, o).eq('workspace_id', ids.nord)
      .is('deleted_at', null).order('full_name', { ascending: true }));
    assert.deepEqual(idsOf(rows), column(`SELECT id FROM contacts WHERE workspace_id = ${NORD} AND deleted_at IS NULL ORDER BY full_name, id`));
    assert.ok(rows.some((r) => r.companies === null) && rows.some((r) => r.companies?.name));
    assert.ok(!idsOf(rows).includes(ids.deletedContact));
  });
  const jana = await anna.from('contacts').select('*, companies(id, name)').eq('id', ids.jana).single();
  assert.deepEqual(jana.data.companies, { id: ids.eisbaeren, name: 'Kieler Eisbären e. V.' });
  assert.equal(jana.data.first_name, 'Jana');
  const gone = await anna.from('contacts').select('*, companies(id, name)').eq('id', ids.deletedContact).single();
  assert.ok(gone.data.deleted_at);
});

test('the workspace lead list pages by score with nulls last, alone and with each filter', async () => {
  const anna = await as('anna');
  const cases = [
    [{}, ''],
    [{ pipeline_stage_id: ids.stage(4) }, `AND pipeline_stage_id = '${ids.stage(4)}'`],
    [{ assigned_to: ids.ben }, `AND assigned_to = '${ids.ben}'`],
    [{ status: 'WON', priority: 'HIGH' }, `AND status = 'WON' AND priority = 'HIGH'`],
  ];
  await Promise.all(cases.map(([filters, sql]) => consistently(async () => {
    const rows = await allPages((o) => {
      let q = liveLeads(anna, o);
      for (const [k, v] of Object.entries(filters)) q = q.eq(k, v);
      return q.order('score', byScore);
    });
    assert.deepEqual(idsOf(rows), column(`SELECT id FROM leads WHERE workspace_id = ${NORD} AND deleted_at IS NULL ${sql}
                                          ORDER BY score DESC NULLS LAST, id`), JSON.stringify(filters));
  })));
  const first = (await liveLeads(anna).order('score', byScore).range(0, PAGE_SIZE - 1)).data;
  assert.deepEqual(Object.keys(first[0]), ['id', 'score', 'priority', 'status', 'next_action', 'next_action_at', 'assigned_to',
    'company_id', 'pipeline_stage_id', 'created_at', 'companies', 'pipeline_stages']);
  assert.equal(first[0].score, 100);
  assert.deepEqual(Object.keys(first[0].companies ?? first.find((r) => r.companies).companies), ['name', 'city', 'league']);
  const withoutCompany = await liveLeads(anna).is('company_id', null).limit(1);
  assert.equal(withoutCompany.data[0].companies, null, 'a lead without a company is listed with companies null');
});

test('a searched lead list embeds the company as an inner join and keeps only matching names', async () => {
  const anna = await as('anna');
  await consistently(async () => {
    const rows = await allPages((o) => anna.from('leads').select(LEAD_LIST_SEARCHED, o).eq('workspace_id', ids.nord)
      .is('deleted_at', null).ilike('companies.name', contains('eintracht')).order('score', byScore));
    assert.ok(rows.length > PAGE_SIZE);
    assert.ok(rows.every((r) => /eintracht/i.test(r.companies.name)));
    assert.deepEqual(idsOf(rows), column(`SELECT l.id FROM leads l JOIN companies c ON c.id = l.company_id
      WHERE l.workspace_id = ${NORD} AND l.deleted_at IS NULL AND c.name ILIKE '%eintracht%' ORDER BY l.score DESC NULLS LAST, l.id`));
  });
});

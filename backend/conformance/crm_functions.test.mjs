// The CRM's database functions: what each does with its defaults, each error code it names, and who
// may call it. The writes happen in the suite's CRM test company (crm_support.mjs: owner, sales,
// colleague, assistant without crm.read, read-only viewer, member without a workspace) and frieda
// stands for the other organization; the duplicate checks read the demo's companies.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { newClient } from './helpers.mjs';
import { adminSql } from './admin.mjs';
import { ids, T, as, call, failure, unique, freshLead, readOne, timeline } from './crm_support.mjs';
import { describeActivity, stageLabels, leadStatusLabels } from './crm_timeline_texts.mjs';

let owner, sales, colleague, assistant, viewer, member, frieda, anna, greta, emil;
before(async () => {
  [owner, sales, colleague, assistant, viewer, member, frieda, anna, greta, emil] = await Promise.all(
    ['owner', 'sales', 'colleague', 'assistant', 'viewer', 'member', 'frieda', 'anna', 'greta', 'emil'].map((who) => as(who)));
});

const MISSING = '00000000-0000-4000-8000-00000000dead';

test('create_company fills what is left out, and its checks name their codes', async () => {
  const id = await call(sales, 'create_company', { p_workspace_id: T.nord, p_name: '  SV Teststadt  ' });
  const row = await readOne(owner, 'companies', id);
  assert.deepEqual([row.name, row.website, row.city, row.company_type, row.source_type, row.status, row.deleted_at],
    ['SV Teststadt', null, null, null, null, 'ACTIVE', null]);
  const full = await readOne(owner, 'companies', await call(owner, 'create_company', {
    p_workspace_id: T.nord, p_name: unique('FC Voll'), p_website: ' https://fc-voll.de ', p_city: 'Lübeck',
    p_company_type: 'Sportverein', p_source_type: 'IMPORT' }));
  assert.deepEqual([full.website, full.city, full.company_type, full.source_type], ['https://fc-voll.de', 'Lübeck', 'Sportverein', 'import']);
  const cases = [
    [owner, { p_workspace_id: MISSING, p_name: 'x' }, 'workspace_not_found'],
    [frieda, { p_workspace_id: T.nord, p_name: 'x' }, 'organization_workspace_mismatch'],
    [assistant, { p_workspace_id: T.nord, p_name: 'x' }, 'permission_denied'],
    [viewer, { p_workspace_id: T.nord, p_name: 'x' }, 'permission_denied'],
    [member, { p_workspace_id: T.nord, p_name: 'x' }, 'permission_denied'],
    [owner, { p_workspace_id: T.nord, p_name: '   ' }, 'name_required'],
    [owner, { p_workspace_id: T.nord, p_name: 'x', p_source_type: 'fax' }, 'invalid_source_type'],
  ];
  for (const [client, params, code] of cases) assert.equal(await failure(client, 'create_company', params), code, JSON.stringify(params));
});

test('company duplicates: one row per candidate with its best match, best first', async () => {
  const check = (params) => call(anna, 'check_company_duplicates', { p_workspace_id: ids.nord, ...params });
  const cases = [
    [{ p_name: 'Ganz Neuer Verein Irgendwo' }, []],
    [{ p_name: 'Kieler Eisbären e. V.', p_city: 'kiel' }, [[ids.eisbaeren, 'NAME_CITY_EXACT', 0.95]]],
    [{ p_name: 'Irgendwas', p_website: 'HTTP://www.Kieler-Eisbaeren.de/tickets?x=1' }, [[ids.eisbaeren, 'DOMAIN_EXACT', 1]]],
    [{ p_name: 'Kieler Eisbären e. V.', p_city: 'Kiel', p_website: 'kieler-eisbaeren.de' }, [[ids.eisbaeren, 'DOMAIN_EXACT', 1]]],
    [{ p_name: 'Kieler Eisbaeren', p_city: 'Bremen' }, [[ids.eisbaeren, 'NAME_SIMILAR']]],
  ];
  for (const [params, expected] of cases) {
    const rows = await check(params);
    assert.deepEqual(rows.map((r, i) => [r.candidate_company_id, r.match_type, ...(expected[i]?.length === 3 ? [r.confidence] : [])]),
      expected, JSON.stringify(params));
  }
  const nordlicht = await check({ p_name: 'Nordlicht Arena Flensburg', p_city: 'Flensburg', p_website: 'https://nordlicht-arena.de' });
  assert.deepEqual(nordlicht.map((r) => [r.candidate_name, r.match_type]),
    [['Nordlicht Arena Betriebs GmbH', 'DOMAIN_EXACT'], ['Nordlicht-Arena Flensburg', 'NAME_SIMILAR']]);
  assert.ok(nordlicht[1].confidence > 0.45 && nordlicht[1].confidence <= 0.9);
  assert.deepEqual(Object.keys(nordlicht[0]), ['candidate_company_id', 'candidate_name', 'match_type', 'confidence']);
  const deleted = await check({ p_name: 'Alte Sporthalle Kiel GmbH', p_city: 'Kiel' });
  assert.deepEqual(deleted, [], 'a deleted company is no candidate');
  for (const [client, code] of [[emil, 'permission_denied'], [frieda, 'organization_workspace_mismatch']]) {
    assert.equal(await failure(client, 'check_company_duplicates', { p_workspace_id: ids.nord, p_name: 'Hansa' }), code);
  }
  assert.deepEqual(await call(greta, 'check_company_duplicates', { p_workspace_id: ids.nord, p_name: 'Hansa Sportpark GmbH', p_city: 'Hamburg' })
    .then((r) => r.map((c) => c.candidate_company_id)), [ids.hansa], 'reading is enough to check');
});

test('create_contact splits the full name, checks its company, and duplicates match the e-mail in any case', async () => {
  const companyId = await call(owner, 'create_company', { p_workspace_id: T.nord, p_name: unique('TSV Kontakt') });
  const cases = [
    [{ p_full_name: ' Anna  Maria Schulz ' }, ['Anna Maria Schulz', 'Anna Maria', 'Schulz']],
    [{ p_full_name: 'Madonna' }, ['Madonna', 'Madonna', null]],
    [{ p_full_name: 'info@verein.de' }, ['info@verein.de', null, null]],
    [{ p_full_name: 'Dr. K. Meier', p_first_name: 'Klaus' }, ['Dr. K. Meier', 'Klaus', null]],
    [{ p_full_name: ' ', p_first_name: 'Ole', p_last_name: 'Ahrens' }, ['Ole Ahrens', 'Ole', 'Ahrens']],
  ];
  for (const [params, expected] of cases) {
    const id = await call(sales, 'create_contact', { p_workspace_id: T.nord, p_company_id: companyId, ...params });
    const row = await readOne(owner, 'contacts', id);
    assert.deepEqual([row.full_name, row.first_name, row.last_name], expected, JSON.stringify(params));
    assert.deepEqual([row.is_decision_maker, row.do_not_contact, row.company_id], [false, false, companyId]);
  }
  const email = `${unique('kontakt').replace(/\W/g, '')}@Verein-Test.de`;
  const contactId = await call(owner, 'create_contact', { p_workspace_id: T.nord, p_full_name: 'Eva Mail', p_business_email: email,
    p_is_decision_maker: true, p_job_title: 'Vorstand', p_source_type: 'import' });
  const dup = await call(sales, 'check_contact_duplicates', { p_workspace_id: T.nord, p_business_email: ` ${email.toLowerCase()} ` });
  assert.deepEqual(dup, [{ candidate_contact_id: contactId, candidate_name: 'Eva Mail', match_type: 'EMAIL_EXACT', confidence: 1 }]);
  assert.deepEqual(await call(sales, 'check_contact_duplicates', { p_workspace_id: T.sued, p_business_email: email }).catch(() => 'refused'),
    'refused', 'sales is no member of Süd');
  assert.deepEqual(await call(owner, 'check_contact_duplicates', { p_workspace_id: T.sued, p_business_email: email }), [],
    'another workspace has its own contacts');
  const errors = [
    [owner, { p_workspace_id: T.nord, p_full_name: '' }, 'name_required'],
    [owner, { p_workspace_id: T.nord, p_full_name: 'x', p_company_id: T.suedCompany }, 'company_workspace_mismatch'],
    [owner, { p_workspace_id: T.nord, p_full_name: 'x', p_company_id: ids.hansa }, 'company_not_found'],
    [owner, { p_workspace_id: T.nord, p_full_name: 'x', p_company_id: T.deletedCompany }, 'company_not_found'],
    [viewer, { p_workspace_id: T.nord, p_full_name: 'x' }, 'permission_denied'],
    [frieda, { p_workspace_id: T.nord, p_full_name: 'x' }, 'organization_workspace_mismatch'],
  ];
  for (const [client, params, code] of errors) assert.equal(await failure(client, 'create_contact', params), code, JSON.stringify(params));
});

test('update_contact keeps what is not sent, clears what is sent empty, and recomputes the full name', async () => {
  const id = await call(owner, 'create_contact', { p_workspace_id: T.nord, p_full_name: 'Hans Peter Wurst', p_business_phone: '040 1' });
  await call(sales, 'update_contact', { p_contact_id: id, p_last_name: 'Brot', p_job_title: 'Kassenwart', p_business_phone: '' });
  let row = await readOne(owner, 'contacts', id);
  assert.deepEqual([row.full_name, row.first_name, row.last_name, row.job_title, row.business_phone, row.is_decision_maker],
    ['Hans Peter Brot', 'Hans Peter', 'Brot', 'Kassenwart', null, false]);
  await call(owner, 'update_contact', { p_contact_id: id, p_first_name: '', p_is_decision_maker: true });
  row = await readOne(owner, 'contacts', id);
  assert.deepEqual([row.full_name, row.first_name, row.is_decision_maker, row.job_title], ['Brot', null, true, 'Kassenwart']);
  const errors = [
    [owner, { p_contact_id: id, p_first_name: '', p_last_name: ' ' }, 'name_required'],
    [owner, { p_contact_id: MISSING }, 'contact_not_found'],
    [frieda, { p_contact_id: id, p_first_name: 'x' }, 'contact_not_found'],
    [assistant, { p_contact_id: id, p_first_name: 'x' }, 'contact_not_found'],
    [viewer, { p_contact_id: id, p_first_name: 'x' }, 'permission_denied'],
    [owner, { p_contact_id: T.deletedContact, p_first_name: 'x' }, 'contact_not_found'],
  ];
  for (const [client, params, code] of errors) assert.equal(await failure(client, 'update_contact', params), code, JSON.stringify(params));
  await call(sales, 'soft_delete_contact', { p_contact_id: id });
  await call(sales, 'soft_delete_contact', { p_contact_id: id });
  assert.ok((await readOne(owner, 'contacts', id)).deleted_at, 'deleted, and still readable by id');
  assert.equal(await failure(viewer, 'soft_delete_contact', { p_contact_id: id }), 'permission_denied');
  assert.equal(await failure(owner, 'soft_delete_contact', { p_contact_id: ids.jana }), 'contact_not_found');
});

test('update_company and soft_delete_company; the company\'s leads note the change', async () => {
  const { companyId, leadId } = await freshLead();
  await call(sales, 'update_company', { p_company_id: companyId, p_name: ' Neuer Name e. V. ', p_league: 'Landesliga', p_city: '' });
  const row = await readOne(owner, 'companies', companyId);
  assert.deepEqual([row.name, row.league, row.city], ['Neuer Name e. V.', 'Landesliga', null]);
  assert.equal((await timeline(leadId))[0].description, 'Neuer Name e. V.: Name, Ort, Liga');
  const errors = [
    [owner, 'update_company', { p_company_id: companyId, p_name: '' }, 'name_required'],
    [owner, 'update_company', { p_company_id: MISSING, p_name: 'x' }, 'company_not_found'],
    [frieda, 'update_company', { p_company_id: companyId, p_name: 'x' }, 'company_not_found'],
    [viewer, 'update_company', { p_company_id: companyId, p_name: 'x' }, 'permission_denied'],
    [owner, 'update_company', { p_company_id: T.deletedCompany, p_city: 'x' }, 'company_not_found'],
    [owner, 'soft_delete_company', { p_company_id: companyId }, 'company_has_active_leads'],
    [assistant, 'soft_delete_company', { p_company_id: companyId }, 'company_not_found'],
  ];
  for (const [client, fn, params, code] of errors) assert.equal(await failure(client, fn, params), code, `${fn} ${JSON.stringify(params)}`);
  await call(owner, 'set_lead_status', { p_lead_id: leadId, p_status: 'ON_HOLD' });
  assert.equal(await failure(owner, 'soft_delete_company', { p_company_id: companyId }), 'company_has_active_leads', 'a paused lead counts');
  await call(owner, 'set_lead_status', { p_lead_id: leadId, p_status: 'LOST' });
  await call(sales, 'soft_delete_company', { p_company_id: companyId });
  await call(sales, 'soft_delete_company', { p_company_id: companyId });
  assert.ok((await readOne(owner, 'companies', companyId)).deleted_at);
});

test('create_lead: the first stage of the default pipeline (none without one), MEDIUM and "manual" unless given, and its refusals', async () => {
  const { leadId, companyId } = await freshLead();
  const lead = await readOne(owner, 'leads', leadId);
  assert.deepEqual([lead.pipeline_id, lead.pipeline_stage_id, lead.status, lead.priority, lead.source_type, lead.assigned_to, lead.score],
    [T.pipeline, T.stage(1), 'ACTIVE', 'MEDIUM', 'manual', null, null]);
  const contactId = await call(owner, 'create_contact', { p_workspace_id: T.nord, p_full_name: 'Kim Kontakt', p_company_id: companyId });
  const second = await readOne(owner, 'leads', await call(sales, 'create_lead', {
    p_workspace_id: T.nord, p_company_id: companyId, p_primary_contact_id: contactId, p_priority: 'urgent', p_source_type: 'event' }));
  assert.deepEqual([second.priority, second.source_type, second.primary_contact_id], ['URGENT', 'event', contactId]);
  assert.deepEqual((await timeline(second.id)).map((a) => [a.activity_type, a.description]).sort(),
    [['CONTACT_LINKED', 'Kim Kontakt'], ['LEAD_CREATED', `Lead für ${(await readOne(owner, 'companies', companyId)).name} angelegt`]]);
  const mixed = adminSql(`INSERT INTO contacts (workspace_id, company_id, full_name) VALUES
    ('${T.nord}', '${T.suedCompany}', 'Gemischter Kontakt') RETURNING id`).trim();
  const errors = [
    [owner, { p_workspace_id: T.nord, p_company_id: T.suedCompany }, 'company_workspace_mismatch'],
    [owner, { p_workspace_id: T.nord, p_company_id: MISSING }, 'company_not_found'],
    [owner, { p_workspace_id: T.nord, p_company_id: companyId, p_primary_contact_id: T.suedContact }, 'contact_workspace_mismatch'],
    [owner, { p_workspace_id: T.nord, p_company_id: companyId, p_primary_contact_id: ids.jana }, 'contact_not_found'],
    [owner, { p_workspace_id: T.nord, p_company_id: companyId, p_primary_contact_id: mixed }, 'contact_company_workspace_mismatch'],
    [owner, { p_workspace_id: T.nord, p_company_id: companyId, p_priority: 'SOON' }, 'invalid_priority'],
    [assistant, { p_workspace_id: T.nord, p_company_id: companyId }, 'permission_denied'],
    [viewer, { p_workspace_id: T.nord, p_company_id: companyId }, 'permission_denied'],
    [frieda, { p_workspace_id: T.nord, p_company_id: companyId }, 'organization_workspace_mismatch'],
  ];
  for (const [client, params, code] of errors) assert.equal(await failure(client, 'create_lead', params), code, JSON.stringify(params));
  // Süd has no active default pipeline (an inactive one at most): its leads start without a stage.
  const sued = await readOne(owner, 'leads', await call(owner, 'create_lead', { p_workspace_id: T.sued, p_company_id: T.suedCompany }));
  assert.deepEqual([sued.workspace_id, sued.pipeline_id, sued.pipeline_stage_id, sued.status, sued.priority],
    [T.sued, null, null, 'ACTIVE', 'MEDIUM']);
});

test('assign_lead: oneself with crm.write, others with crm.assign, only active members who may read the CRM', async () => {
  const { leadId } = await freshLead();
  await call(sales, 'assign_lead', { p_lead_id: leadId, p_user_id: T.sales });
  await call(sales, 'assign_lead', { p_lead_id: leadId, p_user_id: T.sales });
  await call(owner, 'assign_lead', { p_lead_id: leadId, p_user_id: T.colleague });
  assert.equal((await readOne(owner, 'leads', leadId)).assigned_to, T.colleague);
  assert.deepEqual((await timeline(leadId)).filter((a) => a.activity_type === 'ASSIGNEE_CHANGED').map((a) => a.description),
    ['Sven Seidel → Carla Claußen', '– → Sven Seidel']);
  const errors = [
    [sales, { p_lead_id: leadId, p_user_id: T.owner }, 'permission_denied'],
    [colleague, { p_lead_id: leadId, p_user_id: T.sales }, 'permission_denied'],
    [owner, { p_lead_id: leadId, p_user_id: T.member }, 'assignee_not_workspace_member'],
    // The assistant is a member of Test Nord without crm.read: the lead would be one they may not open.
    [owner, { p_lead_id: leadId, p_user_id: T.assistant }, 'assignee_without_crm_access'],
    [owner, { p_lead_id: leadId, p_user_id: ids.frieda }, 'assignee_not_workspace_member'],
    [owner, { p_lead_id: leadId, p_user_id: null }, 'assignee_not_workspace_member'],
    [viewer, { p_lead_id: leadId, p_user_id: T.viewer }, 'permission_denied'],
    [assistant, { p_lead_id: leadId, p_user_id: T.assistant }, 'lead_not_found'],
    [frieda, { p_lead_id: leadId, p_user_id: ids.frieda }, 'lead_not_found'],
    [owner, { p_lead_id: MISSING, p_user_id: T.owner }, 'lead_not_found'],
  ];
  for (const [client, params, code] of errors) assert.equal(await failure(client, 'assign_lead', params), code, JSON.stringify(params));
  assert.equal((await readOne(owner, 'leads', leadId)).assigned_to, T.colleague, 'a refusal changes nothing');
});

test('stage and status agree: won and lost stages set the status, WON and LOST set the stage, reopening returns', async () => {
  const { leadId } = await freshLead();
  const state = async () => { const l = await readOne(owner, 'leads', leadId); return [l.pipeline_stage_id, l.status]; };
  const steps = [
    ['move_lead_stage', { p_pipeline_stage_id: T.stage(5) }, [T.stage(5), 'ACTIVE']],
    ['set_lead_status', { p_status: 'WON' }, [T.stage(8), 'WON']],
    ['set_lead_status', { p_status: 'ACTIVE' }, [T.stage(5), 'ACTIVE']],
    ['set_lead_status', { p_status: 'ON_HOLD' }, [T.stage(5), 'ON_HOLD']],
    ['move_lead_stage', { p_pipeline_stage_id: T.stage(6) }, [T.stage(6), 'ON_HOLD']],
    ['move_lead_stage', { p_pipeline_stage_id: T.stage(9) }, [T.stage(9), 'LOST']],
    ['set_lead_status', { p_status: 'WON' }, [T.stage(8), 'WON']],
    ['move_lead_stage', { p_pipeline_stage_id: T.stage(2) }, [T.stage(2), 'ACTIVE']],
    ['set_lead_status', { p_status: 'LOST', p_reason: '  Kein Budget ' }, [T.stage(9), 'LOST']],
    ['set_lead_status', { p_status: 'DO_NOT_CONTACT' }, [T.stage(2), 'DO_NOT_CONTACT']],
  ];
  for (const [fn, params, expected] of steps) {
    await call(sales, fn, { p_lead_id: leadId, ...params });
    assert.deepEqual(await state(), expected, `${fn} ${JSON.stringify(params)}`);
  }
  const entries = (await timeline(leadId)).filter((a) => ['STAGE_CHANGED', 'STATUS_CHANGED'].includes(a.activity_type))
    .map((a) => `${a.activity_type}: ${a.description}`);
  assert.ok(entries.includes('STATUS_CHANGED: ACTIVE → LOST: Kein Budget'), entries.join('\n'));
  assert.ok(entries.includes('STAGE_CHANGED: Researched → Lost'));
  assert.ok(entries.includes('STATUS_CHANGED: LOST → WON'));
  const other = adminSql(`WITH p AS (INSERT INTO pipelines (workspace_id, name) VALUES ('${T.nord}', 'Nebenpipeline') RETURNING id)
    INSERT INTO pipeline_stages (pipeline_id, workspace_id, name, stage_key, position) SELECT id, '${T.nord}', 'New', 'new', 1 FROM p RETURNING id`).trim();
  const suedStage = adminSql(`WITH p AS (INSERT INTO pipelines (workspace_id, name, is_active) VALUES ('${T.sued}', 'Alt', false) RETURNING id)
    INSERT INTO pipeline_stages (pipeline_id, workspace_id, name, stage_key, position) SELECT id, '${T.sued}', 'New', 'new', 1 FROM p RETURNING id`).trim();
  const loose = (await freshLead()).leadId;
  adminSql(`UPDATE leads SET pipeline_id = NULL, pipeline_stage_id = NULL WHERE id = '${loose}'`);
  const errors = [
    ['move_lead_stage', { p_lead_id: leadId, p_pipeline_stage_id: MISSING }, 'stage_not_found'],
    ['move_lead_stage', { p_lead_id: leadId, p_pipeline_stage_id: ids.stage(2) }, 'stage_not_found'],
    ['move_lead_stage', { p_lead_id: leadId, p_pipeline_stage_id: other }, 'stage_pipeline_mismatch'],
    ['move_lead_stage', { p_lead_id: loose, p_pipeline_stage_id: suedStage }, 'pipeline_workspace_mismatch'],
    ['set_lead_status', { p_lead_id: leadId, p_status: 'later' }, 'invalid_status'],
    ['set_lead_status', { p_lead_id: leadId, p_status: null }, 'invalid_status'],
  ];
  for (const [fn, params, code] of errors) assert.equal(await failure(owner, fn, params), code, `${fn} ${JSON.stringify(params)}`);
  await call(owner, 'move_lead_stage', { p_lead_id: loose, p_pipeline_stage_id: T.stage(3) });
  assert.equal((await readOne(owner, 'leads', loose)).pipeline_id, T.pipeline, 'a lead without a pipeline takes the stage\'s');
  for (const [client, code] of [[viewer, 'permission_denied'], [assistant, 'lead_not_found'], [frieda, 'lead_not_found']]) {
    assert.equal(await failure(client, 'set_lead_status', { p_lead_id: leadId, p_status: 'ACTIVE' }), code);
    assert.equal(await failure(client, 'move_lead_stage', { p_lead_id: leadId, p_pipeline_stage_id: T.stage(1) }), code);
  }
});

test('score, next step and value: what is stored, what the timeline says, what is refused', async () => {
  const { leadId } = await freshLead();
  await call(sales, 'set_lead_score', { p_lead_id: leadId, p_score: 75, p_reason: ' Großer Verein ' });
  await call(sales, 'set_lead_next_action', { p_lead_id: leadId, p_next_action: ' Rückruf ', p_next_action_at: '2027-03-04T11:00:00.000Z' });
  await call(sales, 'set_lead_value', { p_lead_id: leadId, p_potential_value: 12500 });
  await call(sales, 'set_lead_value', { p_lead_id: leadId, p_potential_value: 1000.505 });
  let lead = await readOne(owner, 'leads', leadId);
  assert.deepEqual([lead.score, lead.score_reason, lead.next_action, new Date(lead.next_action_at).toISOString(), lead.potential_value],
    [75, 'Großer Verein', 'Rückruf', '2027-03-04T11:00:00.000Z', 1000.51]);
  await call(sales, 'set_lead_next_action', { p_lead_id: leadId, p_next_action: 'Rückruf' });
  await call(sales, 'set_lead_value', { p_lead_id: leadId });
  lead = await readOne(owner, 'leads', leadId);
  assert.deepEqual([lead.next_action, lead.next_action_at, lead.potential_value], ['Rückruf', null, null]);
  const texts = (await timeline(leadId)).filter((a) => a.activity_type !== 'LEAD_CREATED').map((a) => [a.activity_type, a.description]);
  assert.deepEqual(texts, [
    ['VALUE_CHANGED', '1000.51 → null'],
    ['LEAD_UPDATED', 'Nächster Schritt: Rückruf'],
    ['VALUE_CHANGED', '12500.00 → 1000.51'],
    ['VALUE_CHANGED', 'null → 12500.00'],
    ['LEAD_UPDATED', 'Nächster Schritt: Rückruf (fällig am 04.03.2027)'],
    ['SCORE_CHANGED', '– → 75: Großer Verein'],
  ]);
  const errors = [
    ['set_lead_score', { p_score: 101, p_reason: 'x' }, 'score_out_of_range'],
    ['set_lead_score', { p_score: -1, p_reason: 'x' }, 'score_out_of_range'],
    ['set_lead_score', { p_score: 7.5, p_reason: 'x' }, 'score_out_of_range'],
    ['set_lead_score', { p_score: null, p_reason: 'x' }, 'score_out_of_range'],
    ['set_lead_value', { p_potential_value: -1 }, 'value_out_of_range'],
    ['set_lead_value', { p_potential_value: 1e12 }, 'value_out_of_range'],
    ['set_lead_value', { p_potential_value: 999999999999.996 }, 'value_out_of_range'],
  ];
  for (const [fn, params, code] of errors) assert.equal(await failure(owner, fn, { p_lead_id: leadId, ...params }), code, `${fn} ${JSON.stringify(params)}`);
  for (const [client, code] of [[viewer, 'permission_denied'], [assistant, 'lead_not_found'], [frieda, 'lead_not_found']]) {
    assert.equal(await failure(client, 'set_lead_score', { p_lead_id: leadId, p_score: 1 }), code);
    assert.equal(await failure(client, 'set_lead_value', { p_lead_id: leadId, p_potential_value: 1 }), code);
    assert.equal(await failure(client, 'set_lead_next_action', { p_lead_id: leadId, p_next_action: 'x' }), code);
  }
});

test('the timeline texts read in German as the page words them', async () => {
  const { leadId } = await freshLead();
  await call(owner, 'move_lead_stage', { p_lead_id: leadId, p_pipeline_stage_id: T.stage(4) });
  await call(owner, 'set_lead_value', { p_lead_id: leadId, p_potential_value: 12500 });
  await call(owner, 'set_lead_value', { p_lead_id: leadId, p_potential_value: 1000.5 });
  await call(owner, 'set_lead_status', { p_lead_id: leadId, p_status: 'WON' });
  const texts = (await timeline(leadId)).map((a) => [a.activity_type, describeActivity(a.activity_type, a.description)]);
  assert.deepEqual(texts.filter(([t]) => ['STAGE_CHANGED', 'STATUS_CHANGED', 'VALUE_CHANGED'].includes(t)), [
    ['STAGE_CHANGED', 'Kontaktiert → Gewonnen'],
    ['STATUS_CHANGED', 'Aktiv → Gewonnen'],
    ['VALUE_CHANGED', '12.500\u00a0€ → 1.000,50\u00a0€'],
    ['VALUE_CHANGED', '– → 12.500\u00a0€'],
    ['STAGE_CHANGED', 'Neu → Kontaktiert'],
  ]);
  // Every stage, status and value change the demo's timelines hold reads in German too.
  const demo = adminSql(`SELECT DISTINCT activity_type || '|' || description FROM lead_activities
    WHERE activity_type IN ('STAGE_CHANGED', 'STATUS_CHANGED', 'VALUE_CHANGED')`).trim().split('\n');
  const german = new Set(['–', ...Object.values(stageLabels), ...Object.values(leadStatusLabels)]);
  for (const line of demo) {
    const [type, text] = line.split('|');
    const [change] = describeActivity(type, text).split(': ');
    for (const part of change.split(' → ')) {
      assert.ok(german.has(part) || (type === 'VALUE_CHANGED' && /^[\d.]+(,\d\d)?\u00a0€$/.test(part)), `${type}: ${text} gives ${part}`);
    }
  }
});

test('notes: added, edited and removed; every other timeline entry stays as written', async () => {
  const { leadId } = await freshLead();
  const noteId = await call(sales, 'add_lead_note', { p_lead_id: leadId, p_note: '  Ruft morgen zurück.  ' });
  let note = await readOne(owner, 'lead_activities', noteId);
  assert.deepEqual([note.activity_type, note.title, note.description, note.lead_id], ['NOTE', null, 'Ruft morgen zurück.', leadId]);
  await call(owner, 'update_lead_note', { p_activity_id: noteId, p_title: ' Telefon ', p_body: ' Ruft übermorgen zurück. ' });
  note = await readOne(owner, 'lead_activities', noteId);
  assert.deepEqual([note.title, note.description], ['Telefon', 'Ruft übermorgen zurück.']);
  await call(owner, 'update_lead_note', { p_activity_id: noteId, p_title: '', p_body: 'Text' });
  assert.equal((await readOne(owner, 'lead_activities', noteId)).title, null);
  const created = (await timeline(leadId)).find((a) => a.activity_type === 'LEAD_CREATED');
  const errors = [
    [owner, 'add_lead_note', { p_lead_id: leadId, p_note: ' ' }, 'note_required'],
    [owner, 'add_lead_note', { p_lead_id: MISSING, p_note: 'x' }, 'lead_not_found'],
    [viewer, 'add_lead_note', { p_lead_id: leadId, p_note: 'x' }, 'permission_denied'],
    [owner, 'update_lead_note', { p_activity_id: noteId, p_body: '' }, 'note_required'],
    [owner, 'update_lead_note', { p_activity_id: MISSING, p_body: 'x' }, 'note_not_found'],
    [frieda, 'update_lead_note', { p_activity_id: noteId, p_body: 'x' }, 'note_not_found'],
    [viewer, 'update_lead_note', { p_activity_id: noteId, p_body: 'x' }, 'permission_denied'],
    [owner, 'update_lead_note', { p_activity_id: created.id, p_body: 'x' }, 'lead_activities_immutable'],
    [owner, 'delete_lead_note', { p_activity_id: created.id }, 'lead_activities_immutable'],
    [assistant, 'delete_lead_note', { p_activity_id: noteId }, 'note_not_found'],
  ];
  for (const [client, fn, params, code] of errors) assert.equal(await failure(client, fn, params), code, `${fn} ${JSON.stringify(params)}`);
  // Past the functions, the table itself keeps its entries.
  assert.throws(() => adminSql(`SET ROLE rivo_definer; UPDATE lead_activities SET description = 'x' WHERE id = '${created.id}'`),
    /lead_activities_immutable/);
  assert.throws(() => adminSql(`SET ROLE rivo_definer; DELETE FROM lead_activities WHERE id = '${created.id}'`), /lead_activities_immutable/);
  assert.throws(() => adminSql(`UPDATE lead_activities SET lead_id = '${ids.hansaLead}' WHERE id = '${noteId}'`), /lead_activities_immutable/);
  await call(sales, 'delete_lead_note', { p_activity_id: noteId });
  assert.equal((await owner.from('lead_activities').select('id').eq('id', noteId)).data.length, 0);
  assert.equal(await failure(sales, 'delete_lead_note', { p_activity_id: noteId }), 'note_not_found');
});

test('soft_delete_lead: gone from lists, readable by id, closed for changes', async () => {
  const { leadId } = await freshLead();
  assert.equal(await failure(viewer, 'soft_delete_lead', { p_lead_id: leadId }), 'permission_denied');
  await call(sales, 'soft_delete_lead', { p_lead_id: leadId });
  await call(sales, 'soft_delete_lead', { p_lead_id: leadId });
  const listed = await owner.from('leads').select('id').eq('workspace_id', T.nord).is('deleted_at', null).eq('id', leadId);
  assert.deepEqual(listed.data, []);
  assert.ok((await readOne(owner, 'leads', leadId)).deleted_at);
  assert.equal(await failure(owner, 'set_lead_score', { p_lead_id: leadId, p_score: 5 }), 'lead_not_found');
});

test('a row never moves to another workspace', () => {
  for (const table of ['companies', 'contacts', 'leads', 'pipelines', 'pipeline_stages', 'documents']) {
    assert.throws(() => adminSql(`UPDATE ${table} SET workspace_id = '${ids.sued}'
                                  WHERE id = (SELECT id FROM ${table} WHERE workspace_id = '${ids.nord}' LIMIT 1)`),
      /workspace_change_not_allowed/, table);
  }
  // Timeline entries change in nothing but a note's title and text.
  assert.throws(() => adminSql(`UPDATE lead_activities SET workspace_id = '${ids.sued}'
    WHERE id = (SELECT id FROM lead_activities WHERE workspace_id = '${ids.nord}' AND activity_type = 'NOTE' LIMIT 1)`),
  /lead_activities_immutable/);
});

test('without a signed-in user every function refuses: the anonymous key may not call them at all', async () => {
  const anonymous = newClient();
  const calls = [
    ['create_company', { p_workspace_id: ids.nord, p_name: 'x' }],
    ['check_company_duplicates', { p_workspace_id: ids.nord, p_name: 'x' }],
    ['create_lead', { p_workspace_id: ids.nord, p_company_id: ids.hansa }],
    ['set_lead_score', { p_lead_id: ids.hansaLead, p_score: 1 }],
    ['create_default_sales_pipeline', { p_workspace_id: ids.nord }],
    ['register_document', { p_workspace_id: ids.nord, p_storage_path: 'x', p_file_name: 'x', p_mime_type: 'x' }],
  ];
  for (const [fn, params] of calls) {
    const { error } = await anonymous.rpc(fn, params);
    assert.match(error?.message ?? '', /permission denied for function/, fn);
  }
  // A request role without a user (no claims) is refused inside the functions.
  for (const [fn, args] of [['create_company', `'${ids.nord}', 'x'`], ['set_lead_score', `'${ids.hansaLead}', 1`],
    ['soft_delete_document', `'${ids.hansaLead}'`]]) {
    assert.throws(() => adminSql(`SET ROLE authenticated; SELECT public.${fn}(${args});`), /not_authenticated/, fn);
  }
});

test('create_default_sales_pipeline: settings.manage only, the same pipeline however often; a second default is refused', async () => {
  const errors = [
    [owner, T.sued, 'permission_denied'],  // manager in Süd
    [sales, T.nord, 'permission_denied'],
    [viewer, T.nord, 'permission_denied'],
    [frieda, T.sued, 'organization_workspace_mismatch'],
  ];
  for (const [client, workspace, code] of errors) {
    assert.equal(await failure(client, 'create_default_sales_pipeline', { p_workspace_id: workspace }), code);
  }
  assert.equal(await call(owner, 'create_default_sales_pipeline', { p_workspace_id: T.nord }), T.pipeline);
  // A workspace of the test company without a pipeline (created past the functions).
  const ws = adminSql(`WITH w AS (INSERT INTO workspaces (organization_id, name) VALUES ('${T.org}', 'Pipeline-Test') RETURNING id),
    m AS (INSERT INTO workspace_members (workspace_id, user_id, role_key) SELECT id, '${T.owner}', 'admin' FROM w) SELECT id FROM w`).trim();
  try {
    const [first, second] = await Promise.all([
      call(owner, 'create_default_sales_pipeline', { p_workspace_id: ws }),
      call(owner, 'create_default_sales_pipeline', { p_workspace_id: ws })]);
    assert.equal(first, second);
    const stages = await owner.from('pipeline_stages').select('name, position, is_won, is_lost').eq('pipeline_id', first).order('position');
    assert.equal(stages.data.length, 9);
    assert.deepEqual(stages.data.filter((s) => s.is_won || s.is_lost).map((s) => s.name), ['Won', 'Lost']);
    assert.throws(() => adminSql(`INSERT INTO pipelines (workspace_id, name, is_default) VALUES ('${ws}', 'Zweite', true)`),
      /pipelines_one_active_default_idx/);
    adminSql(`INSERT INTO pipelines (workspace_id, name, is_default, is_active) VALUES ('${ws}', 'Alte', true, false)`);
  } finally {
    adminSql(`DELETE FROM workspaces WHERE id = '${ws}'`);
  }
});

// Prospecting's functions for the page: settings, missions from their configuration (a fixed list of
// keys, each checked), start, pause and resume, taking over and rejecting candidates, who may do what,
// and what another organization sees of it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { ids } from './helpers.mjs';
import { adminSql } from './admin.mjs';
import { T, adminRows, as, call, config, dropWorkspaces, enable, failure, mission, runToEnd, testWorkspace } from './kesto_support.mjs';

let ws, fresh;
before(async () => {
  ws = testWorkspace(`KESTO ${process.pid}`);
  fresh = testWorkspace(`KESTO neu ${process.pid}`);
  await enable(ws);
});
after(() => dropWorkspaces([ws, fresh]));

test('settings: none until set, then the stored row; left-out keys keep their values', async () => {
  const owner = await as('owner');
  const read = async () => (await owner.from('kesto_settings').select('*').eq('workspace_id', fresh).maybeSingle()).data;
  assert.equal(await read(), null);
  const answer = await call(owner, 'set_kesto_settings', {
    p_workspace_id: fresh, p_patch: { enabled: true, default_monthly_budget: 49.5, daily_budget_limit: 5, high_quality_threshold: 80 },
  });
  assert.deepEqual(answer, { workspace_id: fresh, enabled: true, default_monthly_budget: 49.5, daily_budget_limit: 5, high_quality_threshold: 80 });
  await call(owner, 'set_kesto_settings', { p_workspace_id: fresh, p_patch: { enabled: false, daily_budget_limit: null } });
  assert.deepEqual(await read(), { ...(await read()), enabled: false, default_monthly_budget: 49.5, daily_budget_limit: null, high_quality_threshold: 80 });
});

test('settings refuse unknown keys, wrong types and switching on without a budget', async () => {
  const owner = await as('owner');
  const cases = [
    [{ enabled: true, default_monthly_budget: 0 }, 'budget_required'],
    [{ enabled: true, default_monthly_budget: null }, 'budget_required'],
    [{ enabled: 'yes' }, 'invalid_config_value'],
    [{ default_monthly_budget: -1 }, 'invalid_config_value'],
    [{ high_quality_threshold: 101 }, 'invalid_config_value'],
    [{ workspace_id: ids.nord }, 'unknown_setting'],
    [[], 'invalid_settings'],
  ];
  for (const [patch, code] of cases) {
    assert.equal(await failure(owner, 'set_kesto_settings', { p_workspace_id: fresh, p_patch: patch }), code, JSON.stringify(patch));
  }
});

test('a mission is stored from its configuration and read back whole', async () => {
  const owner = await as('owner');
  const id = await call(owner, 'create_search_mission', {
    p_workspace_id: ws, p_name: '  Nord  ',
    p_config: config({ name: 'Nord', region_filters: ['Hamburg', ' Bremen ', 'Hamburg', ''], schedule_enabled: true, schedule_cron: '0 7 * * 1' }),
  });
  const { data: row } = await owner.from('search_missions').select('*').eq('id', id).single();
  assert.equal(row.name, 'Nord');
  assert.deepEqual(row.region_filters, ['Hamburg', 'Bremen']);
  assert.equal(row.monthly_budget, 50);
  assert.ok(new Date(row.next_run_at) > new Date());
  const { data: listed } = await owner.from('kesto_active_missions').select('*').eq('workspace_id', ws).eq('id', id).single();
  assert.deepEqual([listed.schedule_enabled, listed.schedule_cron, listed.run_count, listed.spend_month], [true, '0 7 * * 1', 0, 0]);
  // An edit changes only the keys it names.
  await call(owner, 'update_search_mission', { p_mission_id: id, p_patch: { minimum_score: 70, schedule_enabled: false } });
  const { data: edited } = await owner.from('search_missions').select('*').eq('id', id).single();
  assert.deepEqual([edited.minimum_score, edited.schedule_enabled, edited.schedule_cron, edited.next_run_at, edited.timezone, edited.require_website],
    [70, false, '0 7 * * 1', null, 'Europe/Berlin', true]);
});

test('a configuration with an unknown key, a wrong type or a value out of range is refused', async () => {
  const owner = await as('owner');
  const id = await mission(ws, { name: 'Prüfling' });
  const cases = [
    [{ workspace_id: fresh }, 'unknown_config_key'],
    [{ 'name; DROP TABLE search_missions': 'x' }, 'unknown_config_key'],
    [{ run_count: 99 }, 'unknown_config_key'],
    [{ minimum_score: 101 }, 'invalid_config_value'],
    [{ minimum_score: '55' }, 'invalid_config_value'],
    [{ target_new_leads_per_run: 0 }, 'invalid_config_value'],
    [{ region_filters: 'Hamburg' }, 'invalid_config_value'],
    [{ region_filters: [1, 2] }, 'invalid_config_value'],
    [{ monthly_budget: -5 }, 'invalid_config_value'],
    [{ schedule_cron: 'jeden Montag' }, 'invalid_config_value'],
    [{ schedule_enabled: true, schedule_cron: null }, 'invalid_config_value'],
    [{ timezone: 'Mars/Olympus' }, 'invalid_config_value'],
    [{ target_entity_type: 'person' }, 'invalid_config_value'],
    [{ default_assignee_id: 'nobody' }, 'invalid_config_value'],
    [{ default_assignee_id: T.member }, 'assignee_not_workspace_member'],
    [{ name: '   ' }, 'name_required'],
    [['minimum_score'], 'invalid_config'],
  ];
  for (const [patch, code] of cases) {
    assert.equal(await failure(owner, 'update_search_mission', { p_mission_id: id, p_patch: patch }), code, JSON.stringify(patch));
  }
  assert.equal(await failure(owner, 'create_search_mission', { p_workspace_id: ws, p_name: 'x', p_config: { foo: 1 } }), 'unknown_config_key');
  assert.equal(await failure(owner, 'create_search_mission', { p_workspace_id: ws, p_name: '', p_config: {} }), 'name_required');
  const [[count]] = adminRows(`SELECT count(*) FROM public.search_missions WHERE workspace_id = '${ws}' AND name = 'x'`);
  assert.equal(count, '0');
});

test('pausing keeps the schedule text; resuming sets the next run; a manual mission cannot be resumed', async () => {
  const owner = await as('owner');
  const id = await mission(ws, { name: 'Pause', schedule_enabled: true, schedule_cron: '0 7 * * 1-5' });
  const read = async () => (await owner.from('kesto_active_missions').select('*').eq('id', id).single()).data;
  await call(owner, 'pause_search_mission', { p_mission_id: id });
  assert.deepEqual(Object.values((({ schedule_enabled, schedule_cron, next_run_at }) => ({ schedule_enabled, schedule_cron, next_run_at }))(await read())),
    [false, '0 7 * * 1-5', null]);
  await call(owner, 'resume_search_mission', { p_mission_id: id });
  const resumed = await read();
  assert.equal(resumed.schedule_enabled, true);
  assert.ok(new Date(resumed.next_run_at) > new Date());
  const manual = await mission(ws, { name: 'Manuell' });
  assert.equal(await failure(owner, 'resume_search_mission', { p_mission_id: manual }), 'mission_has_no_schedule');
});

test('starting: the feature must be on, one run at a time, and the trigger is a manual one', async () => {
  const owner = await as('owner');
  const off = await mission(fresh, { name: 'Aus' });
  assert.equal(await failure(owner, 'start_search_mission', { p_mission_id: off }), 'kesto_not_enabled');
  const id = await mission(ws, { name: 'Start', region_filters: ['Sachsen-Anhalt'], auto_create_leads: false });
  assert.equal(await failure(owner, 'start_search_mission', { p_mission_id: id, p_trigger: 'SCHEDULE' }), 'invalid_trigger');
  const started = await call(owner, 'start_search_mission', { p_mission_id: id, p_trigger: 'MANUAL' });
  assert.equal(await failure(owner, 'start_search_mission', { p_mission_id: id }), 'run_already_active');
  // The new run is read first (queued runs have no start yet; the suite's runner may have started it).
  const { data: runs } = await owner.from('kesto_recent_runs').select('*').eq('workspace_id', ws)
    .order('started_at', { ascending: false, nullsFirst: true }).limit(10);
  assert.deepEqual([runs[0].id, runs[0].trigger_type], [started.run_id, 'manual']);
  assert.ok(['queued', 'running'].includes(runs[0].status), runs[0].status);
  runToEnd(started.run_id);
});

test('accepting makes a company and a lead, rejecting keeps it out; neither works twice', async () => {
  const owner = await as('owner');
  const id = await mission(ws, { name: 'Prüfen', region_filters: ['Mecklenburg-Vorpommern'], auto_create_leads: false, auto_create_companies: false });
  const { run_id: runId } = await call(owner, 'start_search_mission', { p_mission_id: id });
  runToEnd(runId);
  const { data: pending } = await owner.from('kesto_pending_reviews').select('*').eq('workspace_id', ws).eq('run_id', runId)
    .order('score', { ascending: false, nullsFirst: false });
  assert.ok(pending.length >= 2);
  const [take, drop] = pending;
  const accepted = await call(owner, 'accept_kesto_candidate', { p_candidate_id: take.id });
  const { data: lead } = await owner.from('leads').select('id, score, source_type, companies(name, website, source_type)').eq('id', accepted.lead_id).single();
  assert.deepEqual(lead, { id: accepted.lead_id, score: take.score, source_type: 'kesto',
    companies: { name: take.name, website: take.website, source_type: 'kesto' } });
  await call(owner, 'reject_kesto_candidate', { p_candidate_id: drop.id });
  const { data: after } = await owner.from('kesto_pending_reviews').select('id').eq('run_id', runId);
  assert.ok(!after.some((c) => c.id === take.id || c.id === drop.id));
  for (const [fn, c] of [['accept_kesto_candidate', take], ['reject_kesto_candidate', drop], ['accept_kesto_candidate', drop]]) {
    assert.equal(await failure(owner, fn, { p_candidate_id: c.id }), 'candidate_not_pending');
  }
});

test('a mission\'s leads go only to someone who may read them', async () => {
  const owner = await as('owner');
  // The assistant is an active member of the workspace without crm.read.
  adminSql(`INSERT INTO public.workspace_members (workspace_id, user_id, role_key) VALUES ('${ws}', '${T.assistant}', 'assistant')`);
  const id = await mission(ws, { name: 'Zuweisung', region_filters: ['Brandenburg'], auto_create_leads: false, auto_create_companies: false });
  assert.equal(await failure(owner, 'update_search_mission', { p_mission_id: id, p_patch: { default_assignee_id: T.assistant } }),
    'assignee_without_crm_access');
  assert.equal(await failure(owner, 'create_search_mission', { p_workspace_id: ws, p_name: 'Assistenz', p_config: { default_assignee_id: T.assistant } }),
    'assignee_without_crm_access');
  const { run_id: runId } = await call(owner, 'start_search_mission', { p_mission_id: id });
  runToEnd(runId);
  const { data: pending } = await owner.from('kesto_pending_reviews').select('id').eq('run_id', runId).limit(1);
  assert.equal(pending.length, 1);
  // Saved while the assistant still could read leads: the lead and its task stay unassigned.
  adminSql(`UPDATE public.search_missions SET default_assignee_id = '${T.assistant}', create_followup_task = true WHERE id = '${id}'`);
  const accepted = await call(owner, 'accept_kesto_candidate', { p_candidate_id: pending[0].id });
  const [[assignee, owners, told]] = adminRows(`
    SELECT coalesce(l.assigned_to::text, '-'),
           (SELECT string_agg(coalesce(t.primary_owner_id::text, '-'), ',') FROM public.tasks t WHERE t.lead_id = l.id),
           (SELECT count(*) FROM public.notifications n WHERE n.user_id = '${T.assistant}' AND n.entity_id = l.id)
      FROM public.leads l WHERE l.id = '${accepted.lead_id}'`);
  assert.deepEqual([assignee, owners, told], ['-', '-', '0']);
});

test('a seller reads KESTO but changes nothing; an assistant sees nothing', async () => {
  const [owner, sales, assistant] = await Promise.all([as('owner'), as('sales'), as('assistant')]);
  const id = await mission(ws, { name: 'Nur lesen' });
  const { data: seen } = await sales.from('kesto_active_missions').select('id').eq('id', id);
  assert.equal(seen.length, 1);
  for (const [fn, args] of [
    ['start_search_mission', { p_mission_id: id }], ['pause_search_mission', { p_mission_id: id }],
    ['update_search_mission', { p_mission_id: id, p_patch: { minimum_score: 1 } }],
    ['create_search_mission', { p_workspace_id: ws, p_name: 'x', p_config: {} }],
    ['set_kesto_settings', { p_workspace_id: ws, p_patch: { enabled: false } }],
  ]) {
    assert.equal(await failure(sales, fn, args), 'permission_denied', fn);
  }
  const { data: none } = await assistant.from('kesto_active_missions').select('id').eq('workspace_id', T.nord);
  assert.deepEqual(none, []);
  assert.ok(owner);
});

test('another organization sees none of the demo workspace’s KESTO rows, and cannot act on them', async () => {
  const [anna, frieda] = await Promise.all([as('anna'), as('frieda')]);
  for (const table of ['kesto_settings', 'search_missions', 'kesto_active_missions', 'kesto_pending_reviews', 'kesto_recent_runs',
    'search_mission_runs', 'kesto_candidates', 'kesto_cost_ledger']) {
    const mine = await anna.from(table).select('workspace_id').eq('workspace_id', ids.nord);
    assert.ok(mine.data.length > 0, `${table}: demo rows`);
    const theirs = await frieda.from(table).select('workspace_id').eq('workspace_id', ids.nord);
    assert.deepEqual(theirs.data, [], table);
    const all = await anna.from(table).select('workspace_id');
    assert.ok(all.data.every((r) => r.workspace_id !== ids.foreignWorkspace), table);
  }
  const [[foreignMission, foreignCandidate]] = adminRows(`SELECT m.id, c.id FROM public.search_missions m
      JOIN public.kesto_candidates c ON c.mission_id = m.id WHERE m.workspace_id = '${ids.foreignWorkspace}' LIMIT 1`);
  for (const [fn, args, code] of [
    ['start_search_mission', { p_mission_id: foreignMission }, 'mission_not_found'],
    ['update_search_mission', { p_mission_id: foreignMission, p_patch: {} }, 'mission_not_found'],
    ['pause_search_mission', { p_mission_id: foreignMission }, 'mission_not_found'],
    ['accept_kesto_candidate', { p_candidate_id: foreignCandidate }, 'candidate_not_found'],
    ['reject_kesto_candidate', { p_candidate_id: foreignCandidate }, 'candidate_not_found'],
    ['set_kesto_settings', { p_workspace_id: ids.foreignWorkspace, p_patch: { enabled: false } }, 'organization_workspace_mismatch'],
    ['create_search_mission', { p_workspace_id: ids.foreignWorkspace, p_name: 'x', p_config: {} }, 'organization_workspace_mismatch'],
  ]) {
    assert.equal(await failure(anna, fn, args), code, fn);
  }
  const [[status]] = adminRows(`SELECT status FROM public.kesto_candidates WHERE id = '${foreignCandidate}'`);
  assert.equal(status, 'pending');
  assert.ok(adminSql);
});

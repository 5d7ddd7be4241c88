// Shared pieces of the prospecting tests: workspaces of their own in the CRM test company (made
// fresh per file and removed afterwards), missions made through the page's function, and runs
// driven to their end by the runner's tick.
import assert from 'node:assert/strict';
import { adminSql } from './admin.mjs';
import { T, adminRows, as, call } from './crm_support.mjs';

export { T, as, call, adminRows };
export { failure } from './crm_support.mjs';

const ACTIVE = new Set(['queued', 'running']);

// A workspace of the test company where the owner is admin and sales a plain seller (kesto.read
// only), with the default pipeline unless `pipeline` is false.
export function testWorkspace(name, { pipeline = true } = {}) {
  const [id] = adminSql(`
    WITH w AS (INSERT INTO public.workspaces (organization_id, name) VALUES ('${T.org}', '${name}') RETURNING id),
         m AS (INSERT INTO public.workspace_members (workspace_id, user_id, role_key)
               SELECT w.id, x.user_id::uuid, x.role FROM w, (VALUES ('${T.owner}', 'admin'), ('${T.sales}', 'sales')) x(user_id, role))
    SELECT id FROM w;`).trim().split('\n');
  if (pipeline) {
    adminSql(`
      WITH p AS (INSERT INTO public.pipelines (workspace_id, name, is_default) VALUES ('${id}', 'Vertriebspipeline', true) RETURNING id)
      INSERT INTO public.pipeline_stages (pipeline_id, workspace_id, name, stage_key, position, is_won, is_lost)
      SELECT p.id, '${id}', s.name, s.stage_key, s.position, s.is_won, s.is_lost FROM p, crm.default_stages() s;`);
  }
  return id;
}

export function dropWorkspaces(ids) {
  adminSql(`DELETE FROM public.workspaces WHERE id IN (${ids.map((id) => `'${id}'`).join(', ')});`);
}

// A configuration as the page's mission sheet sends it, with `patch` on top.
export function config(patch = {}) {
  return {
    name: 'Testmission', description: 'KESTO-Mission: Sport', search_prompt: 'Finde Vereine.',
    target_entity_type: 'company', sport_filters: ['Fußball', 'Handball', 'Basketball', 'Volleyball', 'Eishockey'],
    company_type_filters: ['Sportverein', 'Veranstalter'], industry_filters: ['Sportverein', 'Veranstalter'],
    country_filters: ['DE'], region_filters: ['Bayern'], city_filters: [], league_filters: [],
    target_new_leads_per_run: 20, max_candidates_per_run: 60, minimum_score: 55, review_before_create: true,
    auto_create_companies: true, auto_create_leads: true, high_quality_threshold: 75, require_website: true,
    require_contact: false, default_assignee_id: T.owner, create_followup_task: true, followup_task_delay_hours: 24,
    monthly_budget: 50, schedule_enabled: false, schedule_cron: null, timezone: 'Europe/Berlin', ...patch,
  };
}

export async function mission(workspaceId, patch = {}) {
  const owner = await as('owner');
  return call(owner, 'create_search_mission', { p_workspace_id: workspaceId, p_name: patch.name ?? 'Testmission', p_config: config(patch) });
}

export async function enable(workspaceId, patch = {}) {
  const owner = await as('owner');
  return call(owner, 'set_kesto_settings', {
    p_workspace_id: workspaceId,
    p_patch: { enabled: true, default_monthly_budget: 100, daily_budget_limit: null, ...patch },
  });
}

// Ticks as the runner does, each tick committed on its own, until the run has ended (the suite's
// own runner may tick in between; a run it holds is skipped until it lets go).
export function runToEnd(runId) {
  const status = adminSql(`
    DO $$
    BEGIN
      FOR i IN 1..500 LOOP
        EXIT WHEN (SELECT status NOT IN ('queued', 'running') FROM public.search_mission_runs WHERE id = '${runId}');
        PERFORM kesto.tick(clock_timestamp());
        COMMIT;
        PERFORM pg_sleep(0.01);
      END LOOP;
    END $$;
    SELECT status FROM public.search_mission_runs WHERE id = '${runId}';`).trim();
  assert.ok(!ACTIVE.has(status), `run ${runId} did not end`);
}

export async function startAndFinish(missionId) {
  const owner = await as('owner');
  const started = await call(owner, 'start_search_mission', { p_mission_id: missionId, p_trigger: 'MANUAL' });
  assert.equal(started.status, 'queued');
  runToEnd(started.run_id);
  const { data, error } = await owner.from('kesto_recent_runs').select('*').eq('id', started.run_id).single();
  assert.equal(error, null);
  return data;
}

export function candidatesOf(runId) {
  return adminRows(`SELECT name, score, status, lead_id IS NOT NULL FROM public.kesto_candidates WHERE run_id = '${runId}'
                     ORDER BY score DESC, source_key`).map(([name, score, status, hasLead]) =>
    ({ name, score: Number(score), status, hasLead: hasLead === 't' }));
}

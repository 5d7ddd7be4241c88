// Prospecting runs on the job runner's tick: the schedule across daylight-saving changes, each mode's
// leads and reviews, known and duplicate candidates, budgets that stop a run (and what it leaves for
// review), a candidate another mission takes while a run searches, a run made to fail.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { promisify } from 'node:util';
import { adminSql, backendScript } from './admin.mjs';
import { T, adminRows, as, call, candidatesOf, dropWorkspaces, enable, mission, runToEnd, startAndFinish, testWorkspace } from './kesto_support.mjs';

let withPipeline, withoutPipeline, stopping;
before(async () => {
  withPipeline = testWorkspace(`KESTO-Läufe ${process.pid}`);
  withoutPipeline = testWorkspace(`KESTO-Budget ${process.pid}`, { pipeline: false });
  stopping = testWorkspace(`KESTO-Stopp ${process.pid}`);
  await enable(withPipeline);
  await enable(stopping);
});
after(() => dropWorkspaces([withPipeline, withoutPipeline, stopping]));

test('the next run follows Berlin time across both daylight-saving changes', () => {
  const cases = [
    // cron, after (UTC), next (UTC)
    ['0 7 * * 1', '2026-03-20 12:00', '2026-03-23 06:00'],   // winter time: 07:00 is 06:00 UTC
    ['0 7 * * 1', '2026-03-27 12:00', '2026-03-30 05:00'],   // over the spring change (29 March)
    ['0 7 * * 1-5', '2026-03-27 06:00', '2026-03-30 05:00'], // Friday after 07:00 → Monday
    ['0 7 * * 1-5', '2026-03-27 05:59', '2026-03-27 06:00'], // Friday before 07:00 → the same day
    ['0 7 * * 1', '2026-10-23 12:00', '2026-10-26 06:00'],   // over the autumn change (25 October)
    ['0 7 * * 1-5', '2026-10-24 12:00', '2026-10-26 06:00'], // Saturday → Monday, in winter time again
    ['0 7 * * 1', '2026-03-23 06:00', '2026-03-30 05:00'],   // exactly at a run: the next one
    ['30 2 * * 0', '2026-03-28 12:00', '2026-03-29 01:30'],  // a time the spring change skips
  ];
  const rows = adminRows(cases.map(([cron, at]) =>
    `SELECT to_char(kesto.next_run_at('${cron}', 'Europe/Berlin', '${at}+00') AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI');`).join('\n'));
  assert.deepEqual(rows.map(([v]) => v), cases.map((c) => c[2]));
  const unread = adminRows(`SELECT kesto.next_run_at(c, 'Europe/Berlin', now()) IS NULL
                              FROM unnest(ARRAY['', '0 7 * *', '61 7 * * 1', '0 7 1 * *', '0 7 * * 8', '0 7 * * 5-1', 'x y z a b']) c`);
  assert.ok(unread.every(([v]) => v === 't'), JSON.stringify(unread));
});

test('a due schedule is queued by the tick and gets its next time', async () => {
  const id = await mission(withPipeline, { name: 'Geplant', schedule_enabled: true, schedule_cron: '0 7 * * 1-5', region_filters: ['Saarland'] });
  adminSql(`UPDATE public.search_missions SET next_run_at = now() - interval '1 minute' WHERE id = '${id}'`);
  adminSql('SELECT kesto.tick(now())');
  const [[trigger, next]] = adminRows(`SELECT r.trigger_type, m.next_run_at > now() FROM public.search_mission_runs r
                                         JOIN public.search_missions m ON m.id = r.mission_id WHERE m.id = '${id}'`);
  assert.deepEqual([trigger, next], ['schedule', 't']);
});

test('each mode turns the hits into leads, reviews or discards by score', async () => {
  const owner = await as('owner');
  const modes = [
    // mode flags, regions (disjoint, so no run sees another's hits), leads per run
    ['auto', { review_before_create: true, auto_create_leads: true, high_quality_threshold: 75 }, ['Bayern'], 20],
    ['review', { review_before_create: true, auto_create_leads: false, auto_create_companies: false }, ['Sachsen'], 20],
    ['full', { review_before_create: false, auto_create_leads: true, high_quality_threshold: 55 }, ['Nordrhein-Westfalen'], 3],
  ];
  for (const [mode, flags, regions, perRun] of modes) {
    const id = await mission(withPipeline, { name: `Modus ${mode}`, region_filters: regions, target_new_leads_per_run: perRun, ...flags });
    const run = await startAndFinish(id);
    const found = candidatesOf(run.id);
    assert.equal(run.status, 'completed', mode);
    assert.equal(run.progress_percent, 100);
    assert.ok(found.length > 5, `${mode}: ${found.length} hits`);
    const expected = [];
    let made = 0;
    for (const c of found) {
      const strong = mode === 'auto' ? c.score >= 75 : mode === 'full';
      if (c.score < 55) expected.push('discarded');
      else if (mode !== 'review' && strong && made < perRun) { expected.push('auto_created'); made += 1; }
      else expected.push('pending');
    }
    assert.deepEqual(found.map((c) => c.status), expected, mode);
    assert.deepEqual(found.map((c) => c.hasLead), expected.map((s) => s === 'auto_created'), mode);
    assert.equal(run.leads_created, made, mode);
    assert.equal(run.candidate_count, found.length);
    assert.equal(Number(run.total_estimated_cost), Math.round(found.length * 10 + made * 50) / 100);
    const { data: pending } = await owner.from('kesto_pending_reviews').select('name').eq('workspace_id', withPipeline).eq('run_id', run.id);
    assert.equal(pending.length, expected.filter((s) => s === 'pending').length, mode);
  }
  // The leads made by runs are the CRM's: a company, a lead in the first stage, its timeline and task.
  const rows = adminRows(`SELECT co.source_type, l.source_type, l.assigned_to, s.position,
                                 (SELECT count(*) FROM public.lead_activities a WHERE a.lead_id = l.id AND a.activity_type = 'LEAD_CREATED'),
                                 (SELECT count(*) FROM public.tasks t WHERE t.lead_id = l.id)
                            FROM public.leads l JOIN public.companies co ON co.id = l.company_id
                            JOIN public.pipeline_stages s ON s.id = l.pipeline_stage_id
                           WHERE l.workspace_id = '${withPipeline}'`);
  assert.ok(rows.length > 0);
  assert.ok(rows.every((r) => r.join('|') === `kesto|kesto|${T.owner}|1|1|1`), JSON.stringify(rows.slice(0, 3)));
});

test('a second run skips what the first found, and companies already known count as duplicates', async () => {
  const [[known]] = adminRows(`SELECT name FROM kesto.catalogue WHERE region = 'Hessen' AND website IS NOT NULL AND sport IS NOT NULL
                                ORDER BY source_key LIMIT 1`);
  const owner = await as('owner');
  await call(owner, 'create_company', { p_workspace_id: withPipeline, p_name: known.toUpperCase() });
  const id = await mission(withPipeline, { name: 'Hessen', region_filters: ['Hessen'], auto_create_leads: false });
  const first = await startAndFinish(id);
  assert.equal(first.duplicates_found, 1);
  assert.deepEqual(candidatesOf(first.id).filter((c) => c.status === 'duplicate').map((c) => c.name), [known]);
  const second = await startAndFinish(id);
  assert.deepEqual([second.status, second.candidate_count, second.leads_created], ['completed', 0, 0]);
});

test('budgets stop a run before a booking would pass them', async () => {
  const owner = await as('owner');
  await enable(withoutPipeline, { default_monthly_budget: 100 });
  const review = { auto_create_leads: false, auto_create_companies: false };
  const cases = [
    // what limits, settings, mission budget, hits booked before the stop
    ['the mission budget', { default_monthly_budget: 100, daily_budget_limit: null }, 0.35, 3],
    ['the daily limit', { default_monthly_budget: 100, daily_budget_limit: 0.5 }, 50, 2],   // 0.30 spent today before
    ['the monthly budget', { default_monthly_budget: 0.8, daily_budget_limit: null }, 50, 3], // 0.50 spent this month before
  ];
  const regions = [['Bayern'], ['Sachsen'], ['Hessen']];
  for (const [i, [what, settings, budget, booked]] of cases.entries()) {
    await call(owner, 'set_kesto_settings', { p_workspace_id: withoutPipeline, p_patch: settings });
    const id = await mission(withoutPipeline, { name: what, region_filters: regions[i], monthly_budget: budget, ...review });
    const run = await startAndFinish(id);
    assert.deepEqual([run.status, run.error_code, run.candidate_count], ['budget_exceeded', 'budget_exceeded', booked], what);
    // What was found before the stop waits for review; nothing is lost.
    assert.ok(candidatesOf(run.id).every((c) => c.status === 'pending'), what);
  }
  const [[spent]] = adminRows(`SELECT sum(amount) FROM public.kesto_cost_ledger WHERE workspace_id = '${withoutPipeline}'`);
  assert.equal(Number(spent), 0.8);
});

test('a stopped run discards what it had not sorted below the minimum score, and only the rest waits for review', async () => {
  const cases = [
    // where the budget stops it, mission (its budget lets exactly the listed bookings through)
    ['while searching', { region_filters: ['Brandenburg'], minimum_score: 75, auto_create_leads: false, auto_create_companies: false,
      monthly_budget: 0.55 }],                                                     // five hits, then the sixth
    ['while sorting', { region_filters: ['Thüringen'], minimum_score: 70, review_before_create: false, high_quality_threshold: 70,
      max_candidates_per_run: 8, monthly_budget: 1.29 }],                          // eight hits, then the first lead
  ];
  for (const [when, patch] of cases) {
    const id = await mission(stopping, { name: `Gestoppt ${when}`, ...patch });
    const run = await startAndFinish(id);
    const found = candidatesOf(run.id);
    assert.equal(run.status, 'budget_exceeded', when);
    assert.ok(found.some((c) => c.score < patch.minimum_score) && found.some((c) => c.score >= patch.minimum_score),
      `${when}: hits on both sides of the minimum`);
    assert.deepEqual(found.map((c) => [c.score, c.status]),
      found.map((c) => [c.score, c.score < patch.minimum_score ? 'discarded' : 'pending']), when);
    const waiting = found.filter((c) => c.status === 'pending').length;
    const [[title, body]] = adminRows(`SELECT title, body FROM public.notifications WHERE entity_id = '${run.id}'`);
    assert.deepEqual([title, body],
      ['KESTO-Suche gestoppt: Budget erreicht', `„Gestoppt ${when}“: ${waiting} neue Treffer zu prüfen.`], when);
  }
});

test('a candidate taken over by hand costs its lead as a run’s lead does, in the mission’s month, even past its budget', async () => {
  const owner = await as('owner');
  // The budget is spent: the run stopped with hits waiting for review.
  const id = await mission(stopping, { name: 'Von Hand', region_filters: ['Hamburg'], auto_create_leads: false,
    auto_create_companies: false, monthly_budget: 0.3 });
  const run = await startAndFinish(id);
  const spend = async () => Number((await owner.from('kesto_active_missions').select('spend_month').eq('id', id).single()).data.spend_month);
  assert.deepEqual([run.status, await spend()], ['budget_exceeded', 0.3]);
  const { data: [take] } = await owner.from('kesto_pending_reviews').select('id').eq('run_id', run.id).limit(1);
  const accepted = await call(owner, 'accept_kesto_candidate', { p_candidate_id: take.id });
  assert.ok(accepted.lead_id);
  assert.equal(await spend(), 0.8);
  const [[kind, amount, ofRun]] = adminRows(`SELECT kind, amount, run_id IS NOT NULL FROM public.kesto_cost_ledger
                                              WHERE mission_id = '${id}' ORDER BY booked_at DESC, kind DESC LIMIT 1`);
  assert.deepEqual([kind, Number(amount), ofRun], ['lead', 0.5, 'f']);
  // The run's own figures stay what the run booked and made.
  const { data: after } = await owner.from('kesto_recent_runs').select('total_estimated_cost, leads_created').eq('id', run.id).single();
  assert.deepEqual([Number(after.total_estimated_cost), after.leads_created], [0.3, 0]);
});

// Holds an uncommitted candidate of `sourceKey` in a session of its own (as a second mission's run
// would while it searches) until another session waits for it, then commits. Resolves with psql's
// exit code; `held` resolves once the row is written. The wait asks without blocking this process,
// so the clients' kept-alive connections are looked after meanwhile.
const adminSqlLater = promisify(execFile);
function holdCandidate(workspaceId, missionId, sourceKey) {
  const name = `kesto-hold-${process.pid}`;
  const child = spawn(backendScript, ['psql', '-tA', '-v', 'ON_ERROR_STOP=1', '-f', '-'], { stdio: ['pipe', 'ignore', 'inherit'] });
  child.stdin.end(`
    SET application_name = '${name}';
    BEGIN;
    INSERT INTO public.kesto_candidates (workspace_id, mission_id, source_key, name, status)
    SELECT '${workspaceId}', '${missionId}', source_key, name, 'pending' FROM kesto.catalogue WHERE source_key = '${sourceKey}';
    -- The lock table is read afresh each time (the activity view would be the transaction's first look).
    DO $$
    BEGIN
      FOR i IN 1..12000 LOOP
        EXIT WHEN EXISTS (SELECT 1 FROM pg_locks WHERE NOT granted AND pg_backend_pid() = ANY (pg_blocking_pids(pid)));
        PERFORM pg_sleep(0.01);
      END LOOP;
    END $$;
    COMMIT;`);
  const done = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  const held = (async () => {
    const query = `SELECT count(*) FROM pg_stat_activity WHERE application_name = '${name}' AND query LIKE '%DO $$%'`;
    for (let i = 0; i < 600; i += 1) {
      const { stdout } = await adminSqlLater(backendScript, ['psql', '-tA', '-c', query]);
      if (stdout.trim() === '1') return;
      await new Promise((r) => setTimeout(r, 100));
    }
    throw new Error('the holding session never wrote its candidate');
  })();
  return { held, done };
}

test('a candidate that another mission takes while a run searches is skipped and costs that run nothing', async () => {
  const other = await mission(withPipeline, { name: 'Schneller', region_filters: ['Rheinland-Pfalz'], auto_create_leads: false });
  const id = await mission(withPipeline, { name: 'Langsamer', region_filters: ['Rheinland-Pfalz'], auto_create_leads: false });
  const [[contested]] = adminRows(`SELECT source_key FROM kesto.catalogue WHERE region = 'Rheinland-Pfalz' AND sport = 'Handball'
                                     AND website IS NOT NULL ORDER BY source_key LIMIT 1`);
  const hold = holdCandidate(withPipeline, other, contested);
  await hold.held;
  // The run's search does not see the uncommitted row, so it tries to take the organisation itself
  // and waits on the holder, which then commits: the organisation is the other mission's.
  const run = await startAndFinish(id);
  assert.equal(await hold.done, 0);
  const [[booked, inLedger, rows, hasContested]] = adminRows(`
    SELECT count(*), coalesce(sum(amount), 0),
           (SELECT count(*) FROM public.kesto_candidates WHERE run_id = '${run.id}'),
           EXISTS (SELECT 1 FROM public.kesto_candidates WHERE run_id = '${run.id}' AND source_key = '${contested}')
      FROM public.kesto_cost_ledger WHERE run_id = '${run.id}'`);
  assert.equal(run.status, 'completed');
  assert.ok(run.candidate_count > 1, `${run.candidate_count} hits`);
  assert.equal(hasContested, 'f', 'the contested organisation stays the other mission’s');
  assert.deepEqual([Number(rows), Number(booked), Number(inLedger), Number(run.total_estimated_cost)],
    [run.candidate_count, run.candidate_count, run.candidate_count / 10, run.candidate_count / 10]);
});

test('without a pipeline a run leaves its strong hits for review', async () => {
  await call(await as('owner'), 'set_kesto_settings', { p_workspace_id: withoutPipeline, p_patch: { default_monthly_budget: 100 } });
  const id = await mission(withoutPipeline, { name: 'Ohne Pipeline', region_filters: ['Berlin'] });
  const run = await startAndFinish(id);
  assert.deepEqual([run.status, run.leads_created], ['completed', 0]);
  assert.ok(candidatesOf(run.id).every((c) => c.status !== 'auto_created'));
});

test('a test switch makes the next run fail with its code, and only that run', async () => {
  const id = await mission(withPipeline, { name: 'Fehler', region_filters: ['Thüringen'], auto_create_leads: false });
  adminSql(`INSERT INTO kesto.failing_runs (mission_id, error_code) VALUES ('${id}', 'search_unavailable')`);
  const failed = await startAndFinish(id);
  assert.deepEqual([failed.status, failed.error_code, failed.candidate_count], ['failed', 'search_unavailable', 0]);
  const next = await startAndFinish(id);
  assert.equal(next.status, 'completed');
});

test('a queued run of a workspace whose feature was switched off meanwhile is cancelled', async () => {
  const owner = await as('owner');
  const id = await mission(withoutPipeline, { name: 'Abgeschaltet', region_filters: ['Bremen'] });
  await call(owner, 'set_kesto_settings', { p_workspace_id: withoutPipeline, p_patch: { enabled: false } });
  // As a schedule queued it before the switch.
  const runId = adminSql(`WITH r AS (INSERT INTO public.search_mission_runs (mission_id, workspace_id, trigger_type)
                          VALUES ('${id}', '${withoutPipeline}', 'schedule') RETURNING id) SELECT id FROM r`).trim();
  runToEnd(runId);
  const [[status, code, found]] = adminRows(`SELECT status, error_code, candidate_count FROM public.search_mission_runs WHERE id = '${runId}'`);
  assert.deepEqual([status, code, found], ['cancelled', 'kesto_not_enabled', '0']);
});

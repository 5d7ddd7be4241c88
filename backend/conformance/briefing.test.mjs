// The daily briefing: the reply's shape and key order, its counts and priorities against the rows of
// a workspace made for this file (in the CRM test company) and against the demo data of Vertrieb
// Nord, the per-workspace switch, the areas a role may read, and who may not read it at all.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { ids, newClient } from './helpers.mjs';
import { adminSql } from './admin.mjs';
import { T, as, call, failure } from './crm_support.mjs';

const COUNT_KEYS = ['events', 'open_tasks', 'followups_due', 'kesto_hot_leads', 'threads_awaiting_reply'];
const KINDS = ['TASK_OVERDUE', 'LEAD_FOLLOWUP_OVERDUE', 'TASK_DUE_TODAY', 'LEAD_FOLLOWUP_DUE', 'EVENT_TODAY',
  'EMAIL_AWAITING_REPLY', 'KESTO_REVIEW', 'LEAD_HOT', 'LEAD_NO_NEXT_ACTION'];
const brief = (client, workspaceId) => call(client, 'get_daily_briefing', { p_workspace_id: workspaceId });

// Berlin's midnight today and tomorrow, as the database sees them.
const [dayStart, dayEnd] = adminSql(`SELECT to_json(l AT TIME ZONE 'Europe/Berlin'), to_json((l + interval '1 day') AT TIME ZONE 'Europe/Berlin')
  FROM (SELECT date_trunc('day', now() AT TIME ZONE 'Europe/Berlin') AS l) x`).trim().split('|').map((v) => new Date(JSON.parse(v)).toISOString());

// The workspace's appointments, minutes from Berlin's midnight today; the first five overlap today.
const EVENTS = [
  { title: 'Seit gestern Abend', from: -60, to: 60, counted: true },
  { title: 'Kurz nach Mitternacht', from: 30, to: 45, counted: true },  // still yesterday in UTC
  { title: 'Ganztägig', from: 0, to: 1440, allDay: true, counted: true },
  { title: 'Heute Abend', from: 1410, to: 1470, counted: true },
  { title: 'Mittag', from: 720, to: 780, counted: true },
  { title: 'Gestern', from: -120, to: 0, counted: false },
  { title: 'Morgen', from: 1440, to: 1500, counted: false },
  { title: 'Abgesagt', from: 600, to: 660, status: 'CANCELLED', counted: false },
  { title: 'Gelöscht', from: 600, to: 660, deleted: true, counted: false },
];

let ws;
const at = (minutes) => new Date(new Date(dayStart).getTime() + minutes * 60_000).toISOString();
before(() => {
  ws = adminSql(`
    WITH w AS (INSERT INTO public.workspaces (organization_id, name) VALUES ('${T.org}', 'Briefing ${process.pid}') RETURNING id),
         m AS (INSERT INTO public.workspace_members (workspace_id, user_id, role_key)
               SELECT w.id, x.u::uuid, x.r FROM w, (VALUES ('${T.owner}', 'admin'), ('${T.sales}', 'sales'),
                 ('${T.assistant}', 'assistant'), ('${T.viewer}', 'viewer')) x(u, r))
    SELECT id FROM w;`).trim();
  const events = EVENTS.map((e) => `('${ws}', '${e.title}', '${at(e.from)}', '${at(e.to)}', ${Boolean(e.allDay)},
    '${e.status ?? 'CONFIRMED'}', ${e.deleted ? 'now()' : 'NULL'})`).join(',\n');
  adminSql(`
    INSERT INTO public.calendar_events (workspace_id, title, start_at, end_at, all_day, status, deleted_at) VALUES ${events};

    -- Open tasks: the four overdue ones, the one due later today and sales' undated one (6).
    INSERT INTO public.tasks (workspace_id, title, due_at, status, primary_owner_id, deleted_at) VALUES
      ('${ws}', 'Überfällig 1', now() - interval '4 days', 'OPEN', '${T.owner}', NULL),
      ('${ws}', 'Überfällig 2', now() - interval '3 days', 'IN_PROGRESS', '${T.owner}', NULL),
      ('${ws}', 'Überfällig 3', now() - interval '2 days', 'OPEN', '${T.owner}', NULL),
      ('${ws}', 'Überfällig 4', now() - interval '1 day', 'OPEN', '${T.owner}', NULL),
      ('${ws}', 'Heute noch', least(now() + interval '1 minute', '${dayEnd}'::timestamptz - interval '1 second'), 'OPEN', '${T.owner}', NULL),
      ('${ws}', 'Ohne Datum', NULL, 'OPEN', '${T.sales}', NULL),
      ('${ws}', 'Erledigt', now() - interval '1 day', 'DONE', '${T.owner}', NULL),
      ('${ws}', 'Verworfen', now() - interval '1 day', 'CANCELLED', '${T.owner}', NULL),
      ('${ws}', 'Gelöscht', now() - interval '1 day', 'OPEN', '${T.owner}', now());

    -- Leads; followups_due: the active ones without a date or with one passed (5).
    WITH c AS (INSERT INTO public.companies (workspace_id, name)
               SELECT '${ws}', n FROM unnest(ARRAY['Rückruf GmbH', 'Frühstart AG', 'Heißer Verein', 'Morgen e. V.', 'Gewonnen KG',
                 'Sven Verein', 'Gelöscht GmbH', 'Ohne Schritt GmbH']) n RETURNING id, name)
    INSERT INTO public.leads (workspace_id, company_id, status, score, next_action, next_action_at, assigned_to, deleted_at)
    SELECT '${ws}', c.id, l.status, l.score, l.step, l.step_at, l.owner::uuid, l.deleted
      FROM c JOIN (VALUES
        ('Rückruf GmbH', 'ACTIVE', 60, 'Rückruf', now() - interval '3 days', '${T.owner}', NULL::timestamptz),
        ('Frühstart AG', 'ACTIVE', 50, 'Angebot', '${dayStart}'::timestamptz + interval '1 minute', '${T.owner}', NULL),
        ('Heißer Verein', 'ACTIVE', 95, NULL, NULL, '${T.owner}', NULL),
        ('Morgen e. V.', 'ACTIVE', 50, 'Termin', '${dayEnd}'::timestamptz + interval '10 hours', '${T.owner}', NULL),
        ('Gewonnen KG', 'WON', 99, NULL, NULL, '${T.owner}', NULL),
        ('Sven Verein', 'ACTIVE', 92, NULL, NULL, '${T.sales}', NULL),
        ('Gelöscht GmbH', 'ACTIVE', 99, NULL, NULL, '${T.owner}', now()),
        ('Ohne Schritt GmbH', 'ACTIVE', 40, NULL, NULL, '${T.owner}', NULL)
      ) l(name, status, score, step, step_at, owner, deleted) ON l.name = c.name;

    -- KESTO: hits from 80 up; four candidates wait for review, two of them hot.
    INSERT INTO public.kesto_settings (workspace_id, enabled, default_monthly_budget, high_quality_threshold)
    VALUES ('${ws}', true, 10, 80);
    INSERT INTO public.kesto_candidates (workspace_id, source_key, name, score, status) VALUES
      ('${ws}', 'a', 'A', 85, 'pending'), ('${ws}', 'b', 'B', 80, 'pending'), ('${ws}', 'c', 'C', 79, 'pending'),
      ('${ws}', 'd', 'D', NULL, 'pending'), ('${ws}', 'e', 'E', 95, 'accepted');

    -- Mail: only the first conversation waits for an answer.
    WITH a AS (INSERT INTO public.email_accounts (workspace_id, email_address) VALUES ('${ws}', 'vertrieb@briefing.test'),
                 ('${ws}', 'alt@briefing.test') RETURNING id, email_address),
         t AS (INSERT INTO public.email_threads (workspace_id, email_account_id, subject, is_archived, is_automatic)
               SELECT '${ws}', a.id, x.subject, x.archived, x.automatic
                 FROM a JOIN (VALUES ('vertrieb@briefing.test', 'Wartet', false, false),
                                     ('vertrieb@briefing.test', 'Beantwortet', false, false),
                                     ('vertrieb@briefing.test', 'Archiviert', true, false),
                                     ('vertrieb@briefing.test', 'Newsletter', false, true),
                                     ('alt@briefing.test', 'Altes Postfach', false, false)) x(address, subject, archived, automatic)
                   ON x.address = a.email_address
               RETURNING id, email_account_id, subject)
    INSERT INTO public.email_messages (workspace_id, email_account_id, thread_id, direction, delivery_status, sender_name,
                                       sender_email, received_at, sent_at)
    SELECT '${ws}', t.email_account_id, t.id, m.direction, m.delivery, 'Frauke Test', 'frauke@kunde.test', m.received, m.sent
      FROM t CROSS JOIN LATERAL (VALUES ('inbound', NULL, now() - interval '2 hours', NULL::timestamptz),
                                        ('outbound', 'sent', NULL, now() - interval '1 hour')) m(direction, delivery, received, sent)
     WHERE m.direction = 'inbound' OR t.subject = 'Beantwortet';
    UPDATE public.email_accounts SET deleted_at = now() WHERE email_address = 'alt@briefing.test' AND workspace_id = '${ws}';`);
});
after(() => adminSql(`DELETE FROM public.workspaces WHERE id = '${ws}'`));

test('the reply: greeting name, counts in their order, priorities of five fields', async () => {
  const owner = await as('owner');
  const reply = await brief(owner, ws);
  assert.deepEqual(Object.keys(reply), ['greeting_name', 'counts', 'priorities']);
  assert.equal(reply.greeting_name, 'Olivia Ostermann');
  assert.deepEqual(Object.keys(reply.counts), COUNT_KEYS);
  for (const p of reply.priorities) {
    assert.deepEqual(Object.keys(p), ['kind', 'title', 'reason', 'entity_type', 'entity_id']);
  }
});

test('the counts: today in Berlin, open work, due follow-ups, hot KESTO hits, conversations waiting', async () => {
  const owner = await as('owner');
  const { counts } = await brief(owner, ws);
  assert.deepEqual(counts, {
    events: EVENTS.filter((e) => e.counted).length,
    open_tasks: 6,
    followups_due: 5,
    kesto_hot_leads: 2,
    threads_awaiting_reply: 1,
  });
});

test('the priorities: most urgent first, at most three of a kind and ten in all, each row once', async () => {
  const owner = await as('owner');
  const { priorities } = await brief(owner, ws);
  const now = Date.now();
  const todaysEvents = EVENTS.filter((e) => e.counted && new Date(at(e.to)).getTime() > now)
    .sort((a, b) => a.from - b.from).slice(0, 3).map((e) => ['EVENT_TODAY', e.title]);
  const expected = [
    ['TASK_OVERDUE', 'Überfällig 1'], ['TASK_OVERDUE', 'Überfällig 2'], ['TASK_OVERDUE', 'Überfällig 3'],
    ['LEAD_FOLLOWUP_OVERDUE', 'Rückruf GmbH'],
    ['TASK_DUE_TODAY', 'Heute noch'],
    ['LEAD_FOLLOWUP_DUE', 'Frühstart AG'],
    ...todaysEvents,
    ['EMAIL_AWAITING_REPLY', 'Wartet'],
    ['KESTO_REVIEW', 'KESTO-Treffer prüfen'],
    ['LEAD_HOT', 'Heißer Verein'],
    ['LEAD_NO_NEXT_ACTION', 'Ohne Schritt GmbH'],
  ].slice(0, 10);
  assert.deepEqual(priorities.map((p) => [p.kind, p.title]), expected);
  const mine = Object.fromEntries(priorities.map((p) => [p.kind, p]));
  assert.match(mine.TASK_OVERDUE.reason, /^Fällig seit \d{1,2}\.\d{1,2}\.\d{4}, \d{2}:\d{2}$/);
  assert.deepEqual([mine.TASK_OVERDUE.entity_type, typeof mine.TASK_OVERDUE.entity_id], ['task', 'string']);
  assert.match(mine.LEAD_FOLLOWUP_OVERDUE.reason, /^Rückruf – fällig seit /);
  assert.equal(mine.LEAD_FOLLOWUP_OVERDUE.entity_type, 'lead');

  // Sales: no tasks of their own; their hot lead without a next step is listed once, as hot.
  const sales = await as('sales');
  const theirs = (await brief(sales, ws)).priorities;
  assert.deepEqual(theirs.map((p) => [p.kind, p.title]),
    [...todaysEvents, ['EMAIL_AWAITING_REPLY', 'Wartet'], ['KESTO_REVIEW', 'KESTO-Treffer prüfen'], ['LEAD_HOT', 'Sven Verein']]);
  const byKind = Object.fromEntries(theirs.map((p) => [p.kind, p]));
  assert.match(byKind.EMAIL_AWAITING_REPLY.reason, /^Von Frauke Test am /);
  assert.equal(byKind.EMAIL_AWAITING_REPLY.entity_type, 'email_thread');
  assert.equal(byKind.KESTO_REVIEW.reason, '4 Treffer warten auf deine Prüfung');
  assert.deepEqual([byKind.KESTO_REVIEW.entity_type, byKind.KESTO_REVIEW.entity_id], [null, null]);
  assert.equal(byKind.LEAD_HOT.reason, 'Score 92 von 100');
});

test('a role counts only the areas it may read', async () => {
  const cases = [
    ['assistant', ['events', 'open_tasks'], ['EVENT_TODAY']],
    ['viewer', ['events', 'open_tasks', 'followups_due'], ['EVENT_TODAY']],
    ['sales', COUNT_KEYS, ['EVENT_TODAY', 'EMAIL_AWAITING_REPLY', 'KESTO_REVIEW', 'LEAD_HOT']],
  ];
  for (const [who, keys, kinds] of cases) {
    const reply = await brief(await as(who), ws);
    assert.deepEqual(Object.keys(reply.counts), keys, who);
    assert.deepEqual([...new Set(reply.priorities.map((p) => p.kind))], kinds, who);
  }
});

test('switched off, the briefing answers FEATURE_DISABLED, but only to members', async () => {
  const anna = await as('anna');
  const sued = await anna.rpc('get_daily_briefing', { p_workspace_id: ids.sued });
  assert.equal(sued.status, 403);
  assert.equal(sued.error.message, 'FEATURE_DISABLED');
  const owner = await as('owner');
  const colleague = await as('colleague');
  adminSql(`INSERT INTO briefing.workspace_settings (workspace_id, enabled) VALUES ('${ws}', false)`);
  try {
    assert.equal(await failure(owner, 'get_daily_briefing', { p_workspace_id: ws }), 'FEATURE_DISABLED');
    assert.equal(await failure(colleague, 'get_daily_briefing', { p_workspace_id: ws }), 'PERMISSION_DENIED');
  } finally {
    adminSql(`DELETE FROM briefing.workspace_settings WHERE workspace_id = '${ws}'`);
  }
  assert.deepEqual(Object.keys((await brief(owner, ws)).counts), COUNT_KEYS);
});

test('no member, no briefing: PERMISSION_DENIED whatever the workspace, 401 without a sign-in', async () => {
  const cases = [
    ['frieda', ids.nord],           // another organization
    ['ben', ids.sued],              // the organization, not the workspace
    ['clara', ids.nord],            // the organization without any workspace
    ['colleague', ws],              // the test company, not this workspace
    ['member', ws],
    ['anna', '00000000-0000-4000-8000-000000000000'],
    ['anna', null],
  ];
  for (const [who, workspace] of cases) {
    const { status, error } = await (await as(who)).rpc('get_daily_briefing', { p_workspace_id: workspace });
    assert.deepEqual([status, error?.message], [403, 'PERMISSION_DENIED'], `${who} at ${workspace}`);
  }
  const inactive = adminSql(`WITH w AS (INSERT INTO public.workspaces (organization_id, name, is_active)
      VALUES ('${T.org}', 'Briefing alt ${process.pid}', false) RETURNING id),
    m AS (INSERT INTO public.workspace_members (workspace_id, user_id, role_key) SELECT id, '${T.owner}', 'admin' FROM w)
    SELECT id FROM w`).trim();
  try {
    assert.equal(await failure(await as('owner'), 'get_daily_briefing', { p_workspace_id: inactive }), 'PERMISSION_DENIED');
  } finally {
    adminSql(`DELETE FROM public.workspaces WHERE id = '${inactive}'`);
  }
  const anonymous = await newClient().rpc('get_daily_briefing', { p_workspace_id: ids.nord });
  assert.equal(anonymous.status, 401);
});

// Vertrieb Nord's counts as the page's own reads find them; other files write there meanwhile, so
// the comparison holds when the reads before and after the call agree.
test('the demo workspace: the counts match what anna can read herself', async () => {
  const anna = await as('anna');
  const count = async (query) => {
    const { count: n, error } = await query;
    assert.equal(error, null);
    return n;
  };
  const reads = async () => {
    const threshold = (await anna.from('kesto_settings').select('high_quality_threshold').eq('workspace_id', ids.nord).single())
      .data.high_quality_threshold ?? 75;
    const head = (table) => anna.from(table).select('id', { count: 'exact', head: true }).eq('workspace_id', ids.nord);
    return {
      events: await count(head('calendar_events').is('deleted_at', null).neq('status', 'CANCELLED')
        .lt('start_at', dayEnd).gt('end_at', dayStart)),
      open_tasks: await count(head('tasks').is('deleted_at', null).in('status', ['OPEN', 'IN_PROGRESS'])),
      followups_due: await count(head('leads').is('deleted_at', null).eq('status', 'ACTIVE')
        .or(`next_action_at.is.null,next_action_at.lt.${new Date().toISOString()}`)),
      kesto_hot_leads: await count(head('kesto_candidates').eq('status', 'pending').gte('score', threshold)),
      threads_awaiting_reply: Number(adminSql(`SELECT count(*) FROM public.email_threads t
        JOIN public.email_accounts a ON a.id = t.email_account_id AND a.deleted_at IS NULL
        WHERE t.workspace_id = '${ids.nord}' AND NOT t.is_archived AND NOT t.is_automatic
          AND (SELECT direction FROM public.email_messages m WHERE m.thread_id = t.id
               ORDER BY coalesce(m.received_at, m.sent_at, m.created_at) DESC, m.created_at DESC LIMIT 1) = 'inbound'`).trim()),
    };
  };
  for (let attempt = 1; ; attempt += 1) {
    const before = await reads();
    const reply = await brief(anna, ids.nord);
    const afterwards = await reads();
    if (JSON.stringify(before) !== JSON.stringify(afterwards) && attempt < 5) continue;
    assert.deepEqual(reply.counts, before);
    assert.equal(reply.greeting_name, 'Anna Albrecht');
    assert.ok(reply.priorities.length > 0 && reply.priorities.length <= 10);
    const ranks = reply.priorities.map((p) => KINDS.indexOf(p.kind));
    assert.deepEqual(ranks, [...ranks].sort((a, b) => a - b), 'most urgent first');
    break;
  }
});

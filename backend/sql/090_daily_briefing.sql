-- The daily briefing of a workspace: counters of the day in Europe/Berlin and a short list of what
-- needs the caller's attention first, read by the home screen through get_daily_briefing.

-- The per-workspace switch. A workspace without a row has the briefing; only an admin session
-- (demo data, tests) switches it off, so the schema is not served by the gateway.
CREATE SCHEMA briefing AUTHORIZATION rivo_owner;
REVOKE ALL ON SCHEMA briefing FROM PUBLIC;
GRANT USAGE ON SCHEMA briefing TO rivo_definer;

CREATE TABLE briefing.workspace_settings (
  workspace_id uuid PRIMARY KEY REFERENCES public.workspaces ON DELETE CASCADE,
  enabled boolean NOT NULL DEFAULT true,
  updated_at timestamptz NOT NULL DEFAULT now()
);
ALTER TABLE briefing.workspace_settings OWNER TO rivo_owner;
GRANT SELECT ON briefing.workspace_settings TO rivo_definer;

-- "3.3.2026, 09:05" in Berlin time.
CREATE FUNCTION briefing.when_text(p_at timestamptz) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT to_char(p_at AT TIME ZONE 'Europe/Berlin', 'FMDD.FMMM.YYYY, HH24:MI')
$$;

CREATE FUNCTION briefing.clock_text(p_at timestamptz) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT to_char(p_at AT TIME ZONE 'Europe/Berlin', 'HH24:MI')
$$;
ALTER ROUTINE briefing.when_text(timestamptz) OWNER TO rivo_owner;
ALTER ROUTINE briefing.clock_text(timestamptz) OWNER TO rivo_owner;
REVOKE ALL ON ROUTINE briefing.when_text(timestamptz), briefing.clock_text(timestamptz) FROM PUBLIC;
GRANT EXECUTE ON ROUTINE briefing.when_text(timestamptz), briefing.clock_text(timestamptz) TO rivo_definer;

-- {greeting_name, counts, priorities} for the caller in one workspace.
--   counts, in this order, each only where the caller's roles let them read the area it counts:
--     events                  appointments overlapping today (Berlin), neither cancelled nor deleted
--     open_tasks              open and running tasks of the workspace
--     followups_due           active leads without a next-step date or with one already passed
--     kesto_hot_leads         prospecting candidates waiting for review that reach the workspace's
--                             high-quality threshold (75 when none is set)
--     threads_awaiting_reply  conversations, neither archived nor automatic, whose newest message came in
--   priorities: the caller's own overdue tasks, overdue follow-ups, tasks due today, follow-ups due
--     today, then the workspace's remaining appointments of today, conversations waiting longest, the
--     KESTO review, the caller's hottest leads and those without a next step; at most 3 of a kind and
--     10 in all, most urgent first.
-- A caller who is not an active member of the workspace (or names none that exists) gets
-- PERMISSION_DENIED (403), before anything tells whether the briefing is switched on there;
-- a workspace whose switch is off answers FEATURE_DISABLED (403).
CREATE FUNCTION public.get_daily_briefing(p_workspace_id uuid) RETURNS json
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_uid uuid := auth.uid();
  v_now timestamptz := now();
  v_day_start timestamptz := date_trunc('day', now() AT TIME ZONE 'Europe/Berlin') AT TIME ZONE 'Europe/Berlin';
  v_day_end timestamptz := (date_trunc('day', now() AT TIME ZONE 'Europe/Berlin') + interval '1 day') AT TIME ZONE 'Europe/Berlin';
  v_calendar boolean;
  v_tasks boolean;
  v_crm boolean;
  v_kesto boolean;
  v_email boolean;
  v_name text;
  v_counts json;
  v_priorities json;
BEGIN
  IF v_uid IS NULL THEN
    RAISE EXCEPTION 'not_authenticated';
  END IF;
  IF p_workspace_id IS NULL
     OR NOT EXISTS (SELECT 1 FROM public.workspaces WHERE id = p_workspace_id AND is_active)
     OR NOT public.is_workspace_member(p_workspace_id) THEN
    RAISE EXCEPTION 'PERMISSION_DENIED' USING ERRCODE = 'PT403';
  END IF;
  IF NOT coalesce((SELECT enabled FROM briefing.workspace_settings WHERE workspace_id = p_workspace_id), true) THEN
    RAISE EXCEPTION 'FEATURE_DISABLED' USING ERRCODE = 'PT403';
  END IF;

  v_calendar := public.has_permission(p_workspace_id, 'calendar.read');
  v_tasks := public.has_permission(p_workspace_id, 'tasks.read');
  v_crm := public.has_permission(p_workspace_id, 'crm.read');
  v_kesto := public.has_permission(p_workspace_id, 'kesto.read');
  v_email := public.has_permission(p_workspace_id, 'email.read');
  SELECT nullif(btrim(full_name), '') INTO v_name FROM public.profiles WHERE id = v_uid;

  WITH day_events AS (
    SELECT e.* FROM public.calendar_events e
     WHERE e.workspace_id = p_workspace_id AND e.deleted_at IS NULL AND e.status <> 'CANCELLED'
       AND e.start_at < v_day_end AND e.end_at > v_day_start
  ), hot_threshold AS (
    SELECT coalesce((SELECT high_quality_threshold FROM public.kesto_settings WHERE workspace_id = p_workspace_id), 75) AS score
  ), waiting_threads AS (
    SELECT t.id FROM public.email_threads t
      JOIN public.email_accounts a ON a.id = t.email_account_id AND a.deleted_at IS NULL
     WHERE t.workspace_id = p_workspace_id AND NOT t.is_archived AND NOT t.is_automatic
       AND (SELECT m.direction FROM public.email_messages m WHERE m.thread_id = t.id
             ORDER BY coalesce(m.received_at, m.sent_at, m.created_at) DESC, m.created_at DESC LIMIT 1) = 'inbound'
  ), counted (position, key, value) AS (
    SELECT 1, 'events', (SELECT count(*) FROM day_events) WHERE v_calendar
    UNION ALL
    SELECT 2, 'open_tasks', (SELECT count(*) FROM public.tasks
                              WHERE workspace_id = p_workspace_id AND deleted_at IS NULL
                                AND status IN ('OPEN', 'IN_PROGRESS')) WHERE v_tasks
    UNION ALL
    SELECT 3, 'followups_due', (SELECT count(*) FROM public.leads
                                 WHERE workspace_id = p_workspace_id AND deleted_at IS NULL AND status = 'ACTIVE'
                                   AND (next_action_at IS NULL OR next_action_at < v_now)) WHERE v_crm
    UNION ALL
    SELECT 4, 'kesto_hot_leads', (SELECT count(*) FROM public.kesto_candidates c, hot_threshold h
                                   WHERE c.workspace_id = p_workspace_id AND c.status = 'pending'
                                     AND c.score >= h.score) WHERE v_kesto
    UNION ALL
    SELECT 5, 'threads_awaiting_reply', (SELECT count(*) FROM waiting_threads) WHERE v_email
  )
  SELECT coalesce(json_object_agg(key, value ORDER BY position), '{}'::json) INTO v_counts FROM counted;

  WITH my_tasks AS (
    SELECT t.* FROM public.tasks t
     WHERE t.workspace_id = p_workspace_id AND t.deleted_at IS NULL AND t.status IN ('OPEN', 'IN_PROGRESS')
       AND t.primary_owner_id = v_uid AND v_tasks
  ), my_leads AS (
    SELECT l.id, l.score, l.next_action, l.next_action_at, coalesce(c.name, 'Unbekanntes Unternehmen') AS company
      FROM public.leads l LEFT JOIN public.companies c ON c.id = l.company_id
     WHERE l.workspace_id = p_workspace_id AND l.deleted_at IS NULL AND l.status = 'ACTIVE'
       AND l.assigned_to = v_uid AND v_crm
  ), waiting AS (
    SELECT t.id, coalesce(nullif(btrim(t.subject), ''), '(ohne Betreff)') AS subject, m.sender_name, m.sender_email,
           coalesce(m.received_at, m.sent_at, m.created_at) AS at
      FROM public.email_threads t
      JOIN public.email_accounts a ON a.id = t.email_account_id AND a.deleted_at IS NULL
      CROSS JOIN LATERAL (SELECT * FROM public.email_messages m WHERE m.thread_id = t.id
                           ORDER BY coalesce(m.received_at, m.sent_at, m.created_at) DESC, m.created_at DESC LIMIT 1) m
     WHERE t.workspace_id = p_workspace_id AND NOT t.is_archived AND NOT t.is_automatic
       AND m.direction = 'inbound' AND v_email
  ), pending_review AS (
    SELECT count(*) AS n FROM public.kesto_candidates
     WHERE workspace_id = p_workspace_id AND status = 'pending' AND v_kesto
  ), candidates (urgency, at, score, kind, title, reason, entity_type, entity_id) AS (
    SELECT 1, due_at, NULL::integer, 'TASK_OVERDUE', title, 'Fällig seit ' || briefing.when_text(due_at), 'task', id
      FROM my_tasks WHERE due_at < v_now
    UNION ALL
    SELECT 2, next_action_at, NULL, 'LEAD_FOLLOWUP_OVERDUE', company,
           coalesce(nullif(btrim(next_action), ''), 'Nachfassen') || ' – fällig seit ' || briefing.when_text(next_action_at),
           'lead', id
      FROM my_leads WHERE next_action_at < v_day_start
    UNION ALL
    SELECT 3, due_at, NULL, 'TASK_DUE_TODAY', title, 'Heute um ' || briefing.clock_text(due_at) || ' fällig', 'task', id
      FROM my_tasks WHERE due_at >= v_now AND due_at < v_day_end
    UNION ALL
    SELECT 4, next_action_at, NULL, 'LEAD_FOLLOWUP_DUE', company,
           coalesce(nullif(btrim(next_action), ''), 'Nachfassen') || ' – heute um ' || briefing.clock_text(next_action_at),
           'lead', id
      FROM my_leads WHERE next_action_at >= v_day_start AND next_action_at < v_day_end
    UNION ALL
    SELECT 5, start_at, NULL, 'EVENT_TODAY', title,
           CASE WHEN all_day OR (start_at <= v_day_start AND end_at >= v_day_end) THEN 'Heute, ganztägig'
                WHEN start_at < v_day_start THEN 'Läuft noch bis ' || briefing.clock_text(end_at)
                ELSE 'Heute um ' || briefing.clock_text(start_at) END
             || coalesce(' · ' || nullif(btrim(location), ''), ''),
           'event', id
      FROM public.calendar_events
     WHERE workspace_id = p_workspace_id AND deleted_at IS NULL AND status <> 'CANCELLED'
       AND start_at < v_day_end AND end_at > v_now AND v_calendar
    UNION ALL
    SELECT 6, at, NULL, 'EMAIL_AWAITING_REPLY', subject,
           'Von ' || coalesce(nullif(btrim(sender_name), ''), sender_email, 'unbekannt') || ' am ' || briefing.when_text(at),
           'email_thread', id
      FROM waiting
    UNION ALL
    SELECT 7, NULL, NULL, 'KESTO_REVIEW', 'KESTO-Treffer prüfen',
           CASE WHEN n = 1 THEN '1 Treffer wartet auf deine Prüfung' ELSE n || ' Treffer warten auf deine Prüfung' END,
           NULL, NULL
      FROM pending_review WHERE n > 0
    UNION ALL
    SELECT 8, NULL, score, 'LEAD_HOT', company, 'Score ' || score || ' von 100', 'lead', id
      FROM my_leads WHERE score >= 90
    UNION ALL
    SELECT 9, NULL, score, 'LEAD_NO_NEXT_ACTION', company,
           CASE WHEN nullif(btrim(next_action), '') IS NULL THEN 'Noch kein nächster Schritt geplant'
                ELSE '„' || btrim(next_action) || '“ hat noch kein Datum' END,
           'lead', id
      FROM my_leads WHERE next_action_at IS NULL
  ), ranked AS (
    -- Within a kind: the earliest date first; leads without a date, the best score first.
    SELECT c.*, row_number() OVER (PARTITION BY urgency ORDER BY at ASC NULLS LAST, score DESC NULLS LAST, entity_id) AS nth
      FROM candidates c
  ), once AS (
    -- A row listed under several kinds stays under its most urgent one.
    SELECT r.*, row_number() OVER (PARTITION BY entity_type, entity_id ORDER BY urgency) AS seen
      FROM ranked r WHERE nth <= 3
  ), kept AS (
    SELECT * FROM once WHERE entity_id IS NULL OR seen = 1 ORDER BY urgency, nth LIMIT 10
  )
  SELECT coalesce(json_agg(json_build_object('kind', kind, 'title', title, 'reason', reason,
                                             'entity_type', entity_type, 'entity_id', entity_id) ORDER BY urgency, nth),
                  '[]'::json)
    INTO v_priorities
    FROM kept;

  RETURN json_build_object('greeting_name', v_name, 'counts', v_counts, 'priorities', v_priorities);
END $$;

CALL rivo_meta.finalize();

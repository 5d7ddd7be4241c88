-- Prospecting runs on the job runner: each tick queues the runs of missions whose schedule is due
-- and moves every active run one visible step on (started, searched, sorted, finished). The search
-- asks the catalogue (101), skips organisations the workspace has looked at before, counts those it
-- already has as companies as duplicates, scores the rest and, by the mission's mode, makes leads at
-- once, leaves them for review or discards them below the minimum score. Costs are booked per
-- candidate and per lead; a run stops with budget_exceeded before a booking would pass the mission's
-- or the workspace's monthly budget or the daily limit.

-- Test instances make the next run of a mission fail with a code (rows written by an admin session).
CREATE TABLE kesto.failing_runs (
  mission_id uuid PRIMARY KEY REFERENCES public.search_missions ON DELETE CASCADE,
  error_code text NOT NULL
);

CREATE FUNCTION kesto.cost(p_kind text) RETURNS numeric
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
  SELECT CASE p_kind WHEN 'candidate' THEN 0.10 WHEN 'lead' THEN 0.50 END::numeric
$$;

CREATE TYPE kesto.scored AS (score integer, reason text);

-- The fit of an organisation for a mission: audience, reachability, league and place, with the
-- reason in German.
CREATE FUNCTION kesto.score(c kesto.catalogue, m public.search_missions) RETURNS kesto.scored
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT least(100, 30 + least(30, c.spectators / 100) + CASE WHEN c.website IS NOT NULL THEN 10 ELSE 0 END
                    + CASE WHEN c.contact_name IS NOT NULL THEN 10 ELSE 0 END
                    + CASE WHEN league_hit THEN 15 WHEN top_league THEN 5 ELSE 0 END
                    + CASE WHEN c.city = ANY (m.city_filters) THEN 5 ELSE 0 END)::integer,
         concat_ws(', ',
           coalesce(c.sport, CASE c.crm_company_type WHEN 'venue' THEN 'Spielstätte' ELSE 'Veranstalter' END)
             || CASE WHEN c.league IS NOT NULL THEN ' (' || c.league || ')' ELSE '' END,
           'rund ' || replace(to_char(c.spectators, 'FM9,999'), ',', '.')
             || CASE WHEN c.sport IS NULL THEN ' Besucher je Veranstaltung' ELSE ' Zuschauer je Heimspiel' END,
           CASE WHEN league_hit THEN 'passende Spielklasse' END,
           CASE WHEN c.website IS NOT NULL THEN 'Website vorhanden' ELSE 'keine Website gefunden' END,
           CASE WHEN c.contact_name IS NOT NULL THEN 'Ansprechperson: ' || c.contact_name
                ELSE 'keine Ansprechperson gefunden' END) || '.'
    FROM (SELECT EXISTS (SELECT 1 FROM unnest(m.league_filters) f WHERE c.league ILIKE '%' || f || '%') AS league_hit,
                 c.league ~ '(Bundesliga|3\. Liga|DEL2|ProA|Regionalliga)' AS top_league) x
$$;

-- Whether booking `p_amount` keeps the mission, the workspace's month and its day within budget.
CREATE FUNCTION kesto.budget_allows(m public.search_missions, p_amount numeric, p_now timestamptz) RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  WITH s AS (SELECT coalesce(default_monthly_budget, 0) AS monthly, daily_budget_limit AS daily
               FROM public.kesto_settings WHERE workspace_id = m.workspace_id),
       spent AS (
         SELECT coalesce(sum(amount) FILTER (WHERE mission_id = m.id AND booked_at >= kesto.month_start(p_now)), 0) AS mission,
                coalesce(sum(amount) FILTER (WHERE booked_at >= kesto.month_start(p_now)), 0) AS month,
                coalesce(sum(amount) FILTER (WHERE booked_at >= kesto.day_start(p_now)), 0) AS day
           FROM public.kesto_cost_ledger
          WHERE workspace_id = m.workspace_id AND booked_at >= least(kesto.month_start(p_now), kesto.day_start(p_now)))
  SELECT coalesce((SELECT (m.monthly_budget IS NULL OR spent.mission + p_amount <= m.monthly_budget)
                      AND spent.month + p_amount <= s.monthly
                      AND (s.daily IS NULL OR spent.day + p_amount <= s.daily)
                     FROM s, spent), false)
$$;

-- Books a cost when the budgets allow it; false when they do not (nothing is booked then).
CREATE FUNCTION kesto.book(r public.search_mission_runs, m public.search_missions, p_kind text, p_now timestamptz)
RETURNS boolean
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
BEGIN
  IF NOT kesto.budget_allows(m, kesto.cost(p_kind), p_now) THEN
    RETURN false;
  END IF;
  INSERT INTO public.kesto_cost_ledger (workspace_id, mission_id, run_id, kind, amount, booked_at)
  VALUES (r.workspace_id, m.id, r.id, p_kind, kesto.cost(p_kind), p_now);
  UPDATE public.search_mission_runs SET total_estimated_cost = total_estimated_cost + kesto.cost(p_kind) WHERE id = r.id;
  RETURN true;
END $$;

CREATE FUNCTION kesto.finish_run(p_run_id uuid, p_status text, p_error text, p_now timestamptz) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
  v_mission uuid;
BEGIN
  UPDATE public.search_mission_runs
     SET status = p_status, error_code = p_error, finished_at = p_now, started_at = coalesce(started_at, p_now),
         progress_percent = CASE WHEN p_status = 'completed' THEN 100 ELSE progress_percent END
   WHERE id = p_run_id
  RETURNING mission_id INTO v_mission;
  -- Candidates left unsorted by a stopped run wait for review rather than being lost.
  UPDATE public.kesto_candidates SET status = 'pending' WHERE run_id = p_run_id AND status = 'found';
  UPDATE public.search_missions SET last_run_at = p_now, run_count = run_count + 1 WHERE id = v_mission;
END $$;

-- Step 1: the search. Organisations of the mission's targets and places, new to the workspace, best
-- first, at most the mission's maximum; each costs its booking.
CREATE FUNCTION kesto.search(r public.search_mission_runs, m public.search_missions, p_now timestamptz) RETURNS boolean
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
  c record;
  v_duplicate boolean;
BEGIN
  FOR c IN
    SELECT cat.*, (kesto.score(cat, m)).score AS fit, (kesto.score(cat, m)).reason AS fit_reason
      FROM kesto.catalogue cat
     WHERE ((cat.sport IS NOT NULL AND cat.sport = ANY (m.sport_filters))
            OR (cat.sport IS NULL AND cat.company_type = ANY (m.company_type_filters)))
       AND ((cardinality(m.region_filters) = 0 AND cardinality(m.city_filters) = 0)
            OR cat.region = ANY (m.region_filters) OR cat.city = ANY (m.city_filters))
       AND (NOT m.require_website OR cat.website IS NOT NULL)
       AND (NOT m.require_contact OR cat.contact_name IS NOT NULL)
       AND NOT EXISTS (SELECT 1 FROM public.kesto_candidates k
                        WHERE k.workspace_id = m.workspace_id AND k.source_key = cat.source_key)
     ORDER BY fit DESC, cat.source_key
     LIMIT m.max_candidates_per_run
  LOOP
    IF NOT kesto.book(r, m, 'candidate', p_now) THEN
      RETURN false;
    END IF;
    v_duplicate := EXISTS (SELECT 1 FROM public.companies co
                            WHERE co.workspace_id = m.workspace_id AND co.deleted_at IS NULL
                              AND (crm.name_key(co.name) = crm.name_key(c.name)
                                   OR (c.website IS NOT NULL AND crm.website_host(co.website) = crm.website_host(c.website))));
    INSERT INTO public.kesto_candidates (workspace_id, mission_id, run_id, source_key, name, city, region, website, sport,
                                         company_type, league, contact_name, score, score_reason, status, created_at)
    VALUES (m.workspace_id, m.id, r.id, c.source_key, c.name, c.city, c.region, c.website, c.sport, c.company_type,
            c.league, c.contact_name, c.fit, c.fit_reason, CASE WHEN v_duplicate THEN 'duplicate' ELSE 'found' END, p_now)
    ON CONFLICT (workspace_id, source_key) DO NOTHING;
    -- Another mission of the workspace took it meanwhile.
    CONTINUE WHEN NOT FOUND;
    UPDATE public.search_mission_runs
       SET candidate_count = candidate_count + 1, duplicates_found = duplicates_found + v_duplicate::integer
     WHERE id = r.id;
  END LOOP;
  RETURN true;
END $$;

-- Step 2: the mission's mode. Below the minimum score a candidate is discarded; a strong one (or, in
-- the mode without review, every one) becomes a lead while the run has leads to make; the rest wait
-- for review.
CREATE FUNCTION kesto.sort_candidates(r public.search_mission_runs, m public.search_missions, p_now timestamptz)
RETURNS boolean
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
  c public.kesto_candidates;
  v_made integer := 0;
  v_threshold integer := coalesce(m.high_quality_threshold, 75);
BEGIN
  FOR c IN SELECT * FROM public.kesto_candidates WHERE run_id = r.id AND status = 'found'
            ORDER BY score DESC, source_key LOOP
    IF c.score < m.minimum_score THEN
      UPDATE public.kesto_candidates SET status = 'discarded' WHERE id = c.id;
    ELSIF m.auto_create_leads AND (NOT m.review_before_create OR c.score >= v_threshold)
          AND v_made < m.target_new_leads_per_run THEN
      BEGIN
        IF NOT kesto.book(r, m, 'lead', p_now) THEN
          RETURN false;
        END IF;
        PERFORM kesto.take_over(c, NULL, p_now);
        UPDATE public.kesto_candidates SET status = 'auto_created', reviewed_at = p_now WHERE id = c.id;
        v_made := v_made + 1;
        UPDATE public.search_mission_runs SET leads_created = leads_created + 1 WHERE id = r.id;
      EXCEPTION WHEN raise_exception THEN
        -- No pipeline to put the lead in: the candidate waits for review instead (and costs nothing more).
        UPDATE public.kesto_candidates SET status = 'pending' WHERE id = c.id;
      END;
    ELSE
      UPDATE public.kesto_candidates SET status = 'pending' WHERE id = c.id;
    END IF;
  END LOOP;
  RETURN true;
END $$;

-- One step of a run.
CREATE FUNCTION kesto.step(p_run public.search_mission_runs, p_now timestamptz) RETURNS jsonb
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
  m public.search_missions;
  v_fail text;
BEGIN
  SELECT * INTO m FROM public.search_missions WHERE id = p_run.mission_id;
  IF m.deleted_at IS NOT NULL THEN
    PERFORM kesto.finish_run(p_run.id, 'cancelled', 'mission_deleted', p_now);
  ELSIF p_run.step = 0 THEN
    IF NOT coalesce((SELECT enabled FROM public.kesto_settings WHERE workspace_id = m.workspace_id), false) THEN
      PERFORM kesto.finish_run(p_run.id, 'cancelled', 'kesto_not_enabled', p_now);
    ELSE
      UPDATE public.search_mission_runs SET status = 'running', started_at = p_now, progress_percent = 10, step = 1
       WHERE id = p_run.id;
    END IF;
  ELSIF p_run.step = 1 THEN
    DELETE FROM kesto.failing_runs WHERE mission_id = m.id RETURNING error_code INTO v_fail;
    IF v_fail IS NOT NULL THEN
      PERFORM kesto.finish_run(p_run.id, 'failed', v_fail, p_now);
    ELSIF NOT kesto.search(p_run, m, p_now) THEN
      PERFORM kesto.finish_run(p_run.id, 'budget_exceeded', 'budget_exceeded', p_now);
    ELSE
      UPDATE public.search_mission_runs SET progress_percent = 60, step = 2 WHERE id = p_run.id;
    END IF;
  ELSIF p_run.step = 2 THEN
    IF NOT kesto.sort_candidates(p_run, m, p_now) THEN
      PERFORM kesto.finish_run(p_run.id, 'budget_exceeded', 'budget_exceeded', p_now);
    ELSE
      UPDATE public.search_mission_runs SET progress_percent = 90, step = 3 WHERE id = p_run.id;
    END IF;
  ELSE
    PERFORM kesto.finish_run(p_run.id, 'completed', NULL, p_now);
  END IF;
  RETURN (SELECT jsonb_build_object('run_id', id, 'status', status, 'progress', progress_percent)
            FROM public.search_mission_runs WHERE id = p_run.id);
END $$;

-- The runner's tick at `p_now`: due schedules become queued runs (and get their next time), then
-- every active run moves one step. Runs another tick is moving are left to it.
CREATE FUNCTION kesto.tick(p_now timestamptz) RETURNS jsonb
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  m public.search_missions;
  r public.search_mission_runs;
  v_queued integer := 0;
  v_steps jsonb := '[]';
BEGIN
  FOR m IN SELECT * FROM public.search_missions
            WHERE schedule_enabled AND deleted_at IS NULL AND next_run_at <= p_now
            FOR UPDATE SKIP LOCKED LOOP
    UPDATE public.search_missions SET next_run_at = kesto.next_run_at(m.schedule_cron, m.timezone, p_now) WHERE id = m.id;
    IF coalesce((SELECT enabled FROM public.kesto_settings WHERE workspace_id = m.workspace_id), false)
       AND NOT EXISTS (SELECT 1 FROM public.search_mission_runs WHERE mission_id = m.id AND status IN ('queued', 'running')) THEN
      INSERT INTO public.search_mission_runs (mission_id, workspace_id, trigger_type, queued_at)
      VALUES (m.id, m.workspace_id, 'schedule', p_now);
      v_queued := v_queued + 1;
    END IF;
  END LOOP;
  FOR r IN SELECT * FROM public.search_mission_runs WHERE status IN ('queued', 'running')
            ORDER BY queued_at, id FOR UPDATE SKIP LOCKED LOOP
    BEGIN
      v_steps := v_steps || kesto.step(r, p_now);
    EXCEPTION WHEN OTHERS THEN
      -- A run that cannot go on fails alone; the others still move.
      RAISE WARNING 'kesto run % failed: %', r.id, SQLERRM;
      PERFORM kesto.finish_run(r.id, 'failed', 'internal_error', p_now);
      v_steps := v_steps || jsonb_build_object('run_id', r.id, 'status', 'failed', 'progress', r.progress_percent);
    END;
  END LOOP;
  RETURN jsonb_build_object('queued', v_queued, 'steps', v_steps);
END $$;

-- Whether any run is waiting or going (the runner then comes back soon).
CREATE FUNCTION kesto.runs_active() RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
  SELECT EXISTS (SELECT 1 FROM public.search_mission_runs WHERE status IN ('queued', 'running'))
$$;

DO $$
DECLARE
  r record;
BEGIN
  FOR r IN SELECT p.oid::regprocedure AS fn, p.prosecdef FROM pg_proc p
           JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname = 'kesto' LOOP
    EXECUTE format('ALTER ROUTINE %s OWNER TO %I', r.fn, CASE WHEN r.prosecdef THEN 'rivo_definer' ELSE 'rivo_owner' END);
    EXECUTE format('REVOKE ALL ON ROUTINE %s FROM PUBLIC', r.fn);
    EXECUTE format('GRANT EXECUTE ON ROUTINE %s TO rivo_definer', r.fn);
  END LOOP;
END $$;
GRANT USAGE ON SCHEMA kesto TO rivo_jobs;
GRANT EXECUTE ON FUNCTION kesto.tick(timestamptz), kesto.runs_active() TO rivo_jobs;
GRANT SELECT ON kesto.catalogue TO rivo_definer;
GRANT SELECT, INSERT, UPDATE, DELETE ON kesto.failing_runs TO rivo_definer;

CALL rivo_meta.finalize();

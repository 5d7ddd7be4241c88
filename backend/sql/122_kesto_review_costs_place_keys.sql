-- Three mends.
-- A run a budget stopped put every hit it had not sorted yet up for review, also those below the
-- mission's minimum score, which a run that goes on discards. Now a stopped run sorts them the same
-- way: below the minimum discarded, the rest wait for review. They are sorted before the run's new
-- status is written, so its notification counts only what waits for review.
-- A candidate taken over by hand made its lead without a booking, while a run books 0.50 € for
-- each lead it makes. A lead from prospecting now costs the same either way: accepting books it to
-- the mission's month (no run's; the run's cost stays what the run booked). The budgets stop what
-- runs spend on their own; a candidate a member takes over is booked even past them, so a hit
-- found before a stop can still be taken over.
-- The company duplicate check compared places in lower case only, so "Muenchen" and "München" were
-- two places and a CSV import made a second company of the same name. Places are now compared
-- with the German umlaut spellings folded (ä/ae, ö/oe, ü/ue, ß/ss), in any letter case and with
-- blanks as in names; an index over the folded place keeps the lookup an index read.

CREATE OR REPLACE FUNCTION kesto.finish_run(p_run_id uuid, p_status text, p_error text, p_now timestamptz) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
  m public.search_missions;
BEGIN
  SELECT sm.* INTO m FROM public.search_missions sm JOIN public.search_mission_runs r ON r.mission_id = sm.id
   WHERE r.id = p_run_id;
  -- Hits left unsorted by a stopped run are sorted as a run that goes on sorts them, lest they be lost.
  UPDATE public.kesto_candidates
     SET status = CASE WHEN score < m.minimum_score THEN 'discarded' ELSE 'pending' END
   WHERE run_id = p_run_id AND status = 'found';
  UPDATE public.search_mission_runs
     SET status = p_status, error_code = p_error, finished_at = p_now, started_at = coalesce(started_at, p_now),
         progress_percent = CASE WHEN p_status = 'completed' THEN 100 ELSE progress_percent END
   WHERE id = p_run_id;
  UPDATE public.search_missions SET last_run_at = p_now, run_count = run_count + 1 WHERE id = m.id;
END $$;

CREATE OR REPLACE FUNCTION public.accept_kesto_candidate(p_candidate_id uuid) RETURNS json
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  c public.kesto_candidates := kesto.candidate_for(p_candidate_id);
  v_lead uuid := kesto.take_over(c, auth.uid(), now());
BEGIN
  UPDATE public.kesto_candidates SET status = 'accepted', reviewed_by = auth.uid(), reviewed_at = now() WHERE id = c.id;
  INSERT INTO public.kesto_cost_ledger (workspace_id, mission_id, run_id, kind, amount, booked_at)
  VALUES (c.workspace_id, c.mission_id, NULL, 'lead', kesto.cost('lead'), now());
  RETURN json_build_object('lead_id', v_lead, 'company_id', (SELECT company_id FROM public.leads WHERE id = v_lead));
END $$;

-- A place for comparing: a name key of its composed form (an umlaut may come as a letter and a
-- combining mark), no-break spaces as blanks, the umlaut spellings folded. Upper-case umlauts are
-- folded too, whatever lower() makes of them.
CREATE FUNCTION crm.place_key(p_place text) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
  SELECT replace(replace(replace(replace(replace(replace(replace(replace(
           crm.name_key(replace(normalize(coalesce(p_place, ''), NFC), U&'\00A0', ' ')),
           'ä', 'ae'), 'Ä', 'ae'), 'ö', 'oe'), 'Ö', 'oe'), 'ü', 'ue'), 'Ü', 'ue'), 'ß', 'ss'), U&'\1E9E', 'ss')
$$;

CREATE INDEX companies_name_place_key_idx ON public.companies (workspace_id, crm.name_key(name), crm.place_key(city))
  WHERE deleted_at IS NULL;
-- Used only by the check's former comparison of places.
DROP INDEX public.companies_name_city_key_idx;

CREATE OR REPLACE FUNCTION public.check_company_duplicates(p_workspace_id uuid, p_name text, p_website text DEFAULT NULL,
                                                           p_city text DEFAULT NULL)
RETURNS TABLE (candidate_company_id uuid, candidate_name text, match_type text, confidence double precision)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_host text := crm.website_host(p_website);
  v_name text := crm.name_key(p_name);
  v_city text := crm.place_key(p_city);
  v_ids uuid[] := '{}';
  v_names text[] := '{}';
  v_confidences double precision[] := '{}';
  v_tenth double precision;
  v_confidence double precision;
  r record;
  -- A declared cursor is planned for reading its first rows, so it takes the index's nearest-first
  -- order; a plain loop over the query would be planned for reading every row, and sort them all.
  nearest CURSOR (p_workspace uuid, p_key text) FOR
    SELECT c.id, c.name, extensions.similarity(crm.name_key(c.name), p_key) AS similarity
      FROM public.companies c
     WHERE c.workspace_id = p_workspace AND c.deleted_at IS NULL
     ORDER BY crm.name_key(c.name) OPERATOR(extensions.<->) p_key;
BEGIN
  PERFORM crm.require_workspace(p_workspace_id, 'crm.read');
  IF v_name = '' AND v_host IS NULL THEN
    RAISE EXCEPTION 'name_required';
  END IF;
  IF v_name <> '' THEN
    -- Distance is one minus similarity, so similarity and confidence only fall along this loop.
    FOR r IN nearest(p_workspace_id, v_name) LOOP
      EXIT WHEN r.similarity < 0.45;
      v_confidence := least(0.9, round(r.similarity::numeric, 2))::double precision;
      EXIT WHEN v_tenth IS NOT NULL AND v_confidence < v_tenth;
      v_ids := v_ids || r.id;
      v_names := v_names || r.name;
      v_confidences := v_confidences || v_confidence;
      IF cardinality(v_ids) = 10 THEN
        v_tenth := v_confidence;
      END IF;
    END LOOP;
  END IF;
  RETURN QUERY
  WITH hits AS (
    SELECT c.id, c.name, 'DOMAIN_EXACT'::text AS match_type, 1.0::double precision AS confidence
      FROM public.companies c
     WHERE v_host IS NOT NULL AND c.workspace_id = p_workspace_id AND c.deleted_at IS NULL
       AND crm.website_host(c.website) = v_host
    UNION ALL
    SELECT c.id, c.name, 'NAME_CITY_EXACT'::text, 0.95::double precision
      FROM public.companies c
     WHERE v_name <> '' AND c.workspace_id = p_workspace_id AND c.deleted_at IS NULL
       AND crm.name_key(c.name) = v_name AND crm.place_key(c.city) = v_city
    UNION ALL
    SELECT s.id, s.name, 'NAME_SIMILAR'::text, s.confidence
      FROM unnest(v_ids, v_names, v_confidences) AS s (id, name, confidence)
  )
  SELECT m.id, m.name, m.match_type, m.confidence
    FROM (SELECT DISTINCT ON (h.id) h.id, h.name, h.match_type, h.confidence
            FROM hits h
           ORDER BY h.id, h.confidence DESC) m
   ORDER BY m.confidence DESC, m.name, m.id
   LIMIT 10;
END $$;

CALL rivo_meta.finalize();

-- A run's search books a candidate only once the candidate is the run's: an organisation that
-- another mission of the workspace took meanwhile (its insert went first) is skipped without a
-- cost. A booking the budgets refuse takes the candidate back out and stops the run, as before.
CREATE OR REPLACE FUNCTION kesto.search(r public.search_mission_runs, m public.search_missions, p_now timestamptz)
RETURNS boolean
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
  c record;
  v_duplicate boolean;
  v_id uuid;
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
    v_duplicate := EXISTS (SELECT 1 FROM public.companies co
                            WHERE co.workspace_id = m.workspace_id AND co.deleted_at IS NULL
                              AND (crm.name_key(co.name) = crm.name_key(c.name)
                                   OR (c.website IS NOT NULL AND crm.website_host(co.website) = crm.website_host(c.website))));
    v_id := NULL;
    INSERT INTO public.kesto_candidates (workspace_id, mission_id, run_id, source_key, name, city, region, website, sport,
                                         company_type, league, contact_name, score, score_reason, status, created_at)
    VALUES (m.workspace_id, m.id, r.id, c.source_key, c.name, c.city, c.region, c.website, c.sport, c.company_type,
            c.league, c.contact_name, c.fit, c.fit_reason, CASE WHEN v_duplicate THEN 'duplicate' ELSE 'found' END, p_now)
    ON CONFLICT (workspace_id, source_key) DO NOTHING
    RETURNING id INTO v_id;
    -- Another mission of the workspace took it meanwhile: not this run's, so not its cost.
    CONTINUE WHEN v_id IS NULL;
    IF NOT kesto.book(r, m, 'candidate', p_now) THEN
      DELETE FROM public.kesto_candidates WHERE id = v_id;
      RETURN false;
    END IF;
    UPDATE public.search_mission_runs
       SET candidate_count = candidate_count + 1, duplicates_found = duplicates_found + v_duplicate::integer
     WHERE id = r.id;
  END LOOP;
  RETURN true;
END $$;

CALL rivo_meta.finalize();

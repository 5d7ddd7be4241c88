-- The company duplicate check's similar names, nearest first. The check ranked every company whose
-- name is similar to the new one, so a workspace of many like-named companies ("TSV Grün-Weiß 1",
-- "… 2", …) paid for all of them on every check. Now the names are read in order of trigram
-- distance from an index and the reading stops once ten similar names are known together with every
-- name whose confidence equals the tenth's: no company left unread can rank above them, and a name
-- tied with the tenth is still ordered by name as before. What the check answers is unchanged.

CREATE EXTENSION IF NOT EXISTS btree_gist WITH SCHEMA extensions;

CREATE INDEX companies_name_key_nearest_idx ON public.companies
  USING gist (workspace_id extensions.gist_uuid_ops, crm.name_key(name) extensions.gist_trgm_ops)
  WHERE deleted_at IS NULL;
-- Used only by the check's former similar-name filter.
DROP INDEX public.companies_name_key_trgm_idx;

CREATE OR REPLACE FUNCTION public.check_company_duplicates(p_workspace_id uuid, p_name text, p_website text DEFAULT NULL,
                                                           p_city text DEFAULT NULL)
RETURNS TABLE (candidate_company_id uuid, candidate_name text, match_type text, confidence double precision)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_host text := crm.website_host(p_website);
  v_name text := crm.name_key(p_name);
  v_city text := crm.name_key(p_city);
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
       AND crm.name_key(c.name) = v_name AND crm.name_key(c.city) = v_city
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

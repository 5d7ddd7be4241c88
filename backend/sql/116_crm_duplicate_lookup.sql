-- The company duplicate check through indexes. It compared every company of the workspace with the
-- new one (host, name key and trigram similarity computed per row), so a CSV import of n companies
-- cost n² comparisons and each row took longer than the one before. Now each kind of match is one
-- index lookup: the website host, the name key with the city key, and the name key's trigrams.
-- What the check answers is unchanged.

CREATE INDEX companies_host_idx ON public.companies (workspace_id, crm.website_host(website))
  WHERE deleted_at IS NULL;
CREATE INDEX companies_name_city_key_idx ON public.companies (workspace_id, crm.name_key(name), crm.name_key(city))
  WHERE deleted_at IS NULL;
CREATE INDEX companies_name_key_trgm_idx ON public.companies USING gin (crm.name_key(name) extensions.gin_trgm_ops)
  WHERE deleted_at IS NULL;

-- The trigram operator only narrows the rows down (its threshold lies below the check's 0.45); the
-- similarity test decides, as before.
CREATE OR REPLACE FUNCTION public.check_company_duplicates(p_workspace_id uuid, p_name text, p_website text DEFAULT NULL,
                                                           p_city text DEFAULT NULL)
RETURNS TABLE (candidate_company_id uuid, candidate_name text, match_type text, confidence double precision)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog SET pg_trgm.similarity_threshold = 0.4 AS $$
DECLARE
  v_host text := crm.website_host(p_website);
  v_name text := crm.name_key(p_name);
  v_city text := crm.name_key(p_city);
BEGIN
  PERFORM crm.require_workspace(p_workspace_id, 'crm.read');
  IF v_name = '' AND v_host IS NULL THEN
    RAISE EXCEPTION 'name_required';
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
    SELECT c.id, c.name, 'NAME_SIMILAR'::text,
           least(0.9, round(extensions.similarity(crm.name_key(c.name), v_name)::numeric, 2))::double precision
      FROM public.companies c
     WHERE v_name <> '' AND c.workspace_id = p_workspace_id AND c.deleted_at IS NULL
       AND crm.name_key(c.name) OPERATOR(extensions.%) v_name
       AND extensions.similarity(crm.name_key(c.name), v_name) >= 0.45
  )
  SELECT m.id, m.name, m.match_type, m.confidence
    FROM (SELECT DISTINCT ON (h.id) h.id, h.name, h.match_type, h.confidence
            FROM hits h
           ORDER BY h.id, h.confidence DESC) m
   ORDER BY m.confidence DESC, m.name, m.id
   LIMIT 10;
END $$;

CALL rivo_meta.finalize();

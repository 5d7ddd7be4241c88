// The company duplicate check reads similar names nearest first and stops early. Its answers must be
// those of ranking every company of the workspace: compared here, in one snapshot, for the demo's
// companies and for a workspace full of like-named clubs, where many names share the tenth place's
// confidence. Everything happens in a transaction that is rolled back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { adminSql } from './admin.mjs';
import { ids } from './helpers.mjs';

// Every candidate by brute force, as the check answered before it read names nearest first.
const ranked = (probe) => `
  WITH v AS (SELECT crm.website_host(${probe}.p_website) AS host, crm.name_key(${probe}.p_name) AS name,
                    crm.name_key(${probe}.p_city) AS city),
  hits AS (
    SELECT c.id, c.name, 'DOMAIN_EXACT'::text AS match_type, 1.0::double precision AS confidence
      FROM public.companies c, v
     WHERE v.host IS NOT NULL AND c.workspace_id = :'ws' AND c.deleted_at IS NULL AND crm.website_host(c.website) = v.host
    UNION ALL
    SELECT c.id, c.name, 'NAME_CITY_EXACT', 0.95
      FROM public.companies c, v
     WHERE v.name <> '' AND c.workspace_id = :'ws' AND c.deleted_at IS NULL
       AND crm.name_key(c.name) = v.name AND crm.name_key(c.city) = v.city
    UNION ALL
    SELECT c.id, c.name, 'NAME_SIMILAR',
           least(0.9, round(extensions.similarity(crm.name_key(c.name), v.name)::numeric, 2))::double precision
      FROM public.companies c, v
     WHERE v.name <> '' AND c.workspace_id = :'ws' AND c.deleted_at IS NULL
       AND extensions.similarity(crm.name_key(c.name), v.name) >= 0.45)
  SELECT DISTINCT ON (h.id) h.id, h.name, h.match_type, h.confidence FROM hits h ORDER BY h.id, h.confidence DESC`;

test('company duplicates read nearest first answer as ranking every company does', () => {
  const out = adminSql(`
\\set ws ${ids.nord}
\\o /dev/null
BEGIN ISOLATION LEVEL REPEATABLE READ;
SELECT set_config('request.jwt.claims', '{"sub":"${ids.anna}","role":"authenticated"}', true);
INSERT INTO public.companies (workspace_id, name, city, source_type)
SELECT :'ws', 'TSV Grün-Weiß ' || g, CASE WHEN g % 3 = 0 THEN 'Hamburg' END, 'import' FROM generate_series(1, 600) g;
CREATE TEMP TABLE probes ON COMMIT DROP AS
  SELECT * FROM (SELECT name AS p_name, website AS p_website, city AS p_city FROM public.companies
                  WHERE workspace_id = :'ws' AND deleted_at IS NULL AND name NOT LIKE 'TSV Grün-Weiß %'
                  ORDER BY id LIMIT 60) demo
  UNION ALL SELECT * FROM (SELECT upper(name) || ' GmbH', NULL, 'Anderswo' FROM public.companies
                  WHERE workspace_id = :'ws' AND deleted_at IS NULL AND name NOT LIKE 'TSV Grün-Weiß %'
                  ORDER BY id DESC LIMIT 30) shouted
  UNION ALL SELECT 'TSV Grün-Weiß ' || g, NULL, CASE WHEN g % 2 = 0 THEN 'Hamburg' END FROM generate_series(1, 650, 9) g
  UNION ALL SELECT x, NULL, NULL FROM unnest(ARRAY['TSV Grün Weiß', 'tsv  grün-weiß   14', 'SV Grün-Weiß 100', 'Grün-Weiß']) x;
\\o
SELECT count(*),
       count(*) FILTER (WHERE got IS DISTINCT FROM want),
       count(*) FILTER (WHERE similar_tied)
  FROM probes p,
  LATERAL (SELECT array_agg(row(f.*)::text) AS got
             FROM public.check_company_duplicates(:'ws', p.p_name, p.p_website, p.p_city) f) a,
  LATERAL (WITH d AS MATERIALIZED (${ranked('p')})
           SELECT (SELECT array_agg(row(r.*)::text ORDER BY r.confidence DESC, r.name, r.id)
                     FROM (SELECT * FROM d ORDER BY d.confidence DESC, d.name, d.id LIMIT 10) r) AS want,
                  -- The tenth and eleventh similar names share a confidence: stopping at ten would cut a tie.
                  (SELECT s[10] = s[11]
                     FROM (SELECT array_agg(d.confidence ORDER BY d.confidence DESC) AS s
                             FROM d WHERE d.match_type = 'NAME_SIMILAR') t) AS similar_tied) b;
ROLLBACK;`);
  const [probes, mismatches, tied] = out.trim().split('\n').at(-1).split('|').map(Number);
  assert.ok(probes > 100, `probes: ${probes}`);
  assert.ok(tied > 10, `probes with a tie at the tenth similar name: ${tied}`);
  assert.equal(mismatches, 0);
});

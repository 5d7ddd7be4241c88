-- The shape the migrations give a database, as one row per object (kind, name, definition), named
-- and ordered without object ids, so that two instances' walks compare line by line: schemas,
-- relations with their options and privileges, columns, constraints, indexes, policies, triggers,
-- rules, views, routines with their bodies, types, extensions, roles, default privileges, the
-- recorded migrations, and the rows the migrations themselves write (without their moments).
WITH spaces AS (
  SELECT oid, nspname FROM pg_namespace
   WHERE nspname NOT IN ('pg_catalog', 'information_schema', 'pg_toast') AND nspname NOT LIKE 'pg\_temp\_%'
     AND nspname NOT LIKE 'pg\_toast\_temp\_%'
), relations AS (
  SELECT c.oid, c.relkind, format('%I.%I', s.nspname, c.relname) AS name, c.relrowsecurity, c.relforcerowsecurity,
         c.reloptions, c.relacl, c.relowner
    FROM pg_class c JOIN spaces s ON s.oid = c.relnamespace
   WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f', 'S')
), own_routines AS (
  SELECT p.oid FROM pg_proc p JOIN spaces s ON s.oid = p.pronamespace
   WHERE NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.objid = p.oid AND d.deptype = 'e')
)
SELECT 'schema', s.nspname, pg_get_userbyid(n.nspowner) || ' ' || coalesce(n.nspacl::text, '')
  FROM spaces s JOIN pg_namespace n USING (oid)
UNION ALL
SELECT 'relation', name, concat_ws(' ', relkind, pg_get_userbyid(relowner), relrowsecurity, relforcerowsecurity,
                                   reloptions::text, relacl::text)
  FROM relations
UNION ALL
SELECT 'column', r.name || '.' || a.attname,
       concat_ws(' ', row_number() OVER (PARTITION BY r.oid ORDER BY a.attnum), format_type(a.atttypid, a.atttypmod),
                 a.attnotnull, a.attidentity, a.attgenerated, pg_get_expr(ad.adbin, ad.adrelid), a.attacl::text)
  FROM relations r JOIN pg_attribute a ON a.attrelid = r.oid AND a.attnum > 0 AND NOT a.attisdropped
  LEFT JOIN pg_attrdef ad ON ad.adrelid = a.attrelid AND ad.adnum = a.attnum
UNION ALL
SELECT 'constraint', r.name || '.' || co.conname, pg_get_constraintdef(co.oid)
  FROM relations r JOIN pg_constraint co ON co.conrelid = r.oid
UNION ALL
SELECT 'index', r.name || '.' || i.relname, pg_get_indexdef(x.indexrelid)
  FROM relations r JOIN pg_index x ON x.indrelid = r.oid JOIN pg_class i ON i.oid = x.indexrelid
UNION ALL
SELECT 'policy', r.name || '.' || p.polname,
       concat_ws(' ', p.polcmd, p.polpermissive, p.polroles::regrole[]::text, pg_get_expr(p.polqual, p.polrelid),
                 pg_get_expr(p.polwithcheck, p.polrelid))
  FROM relations r JOIN pg_policy p ON p.polrelid = r.oid
UNION ALL
SELECT 'trigger', r.name || '.' || t.tgname, pg_get_triggerdef(t.oid) || ' ' || t.tgenabled::text
  FROM relations r JOIN pg_trigger t ON t.tgrelid = r.oid AND NOT t.tgisinternal
UNION ALL
SELECT 'rule', r.name || '.' || w.rulename, pg_get_ruledef(w.oid)
  FROM relations r JOIN pg_rewrite w ON w.ev_class = r.oid AND w.rulename <> '_RETURN'
UNION ALL
SELECT 'view', name, pg_get_viewdef(oid) FROM relations WHERE relkind IN ('v', 'm')
UNION ALL
SELECT 'routine', p.oid::regprocedure::text,
       concat_ws(' ', pg_get_userbyid(p.proowner), p.proacl::text, pg_get_functiondef(p.oid))
  FROM own_routines o JOIN pg_proc p USING (oid) WHERE p.prokind <> 'a'
UNION ALL
SELECT 'type', format_type(t.oid, NULL),
       concat_ws(' ', t.typtype, pg_get_userbyid(t.typowner), t.typacl::text, format_type(t.typbasetype, t.typtypmod),
                 t.typnotnull, t.typdefault,
                 (SELECT string_agg(e.enumlabel, ',' ORDER BY e.enumsortorder) FROM pg_enum e WHERE e.enumtypid = t.oid),
                 (SELECT string_agg(pg_get_constraintdef(co.oid), ' ' ORDER BY co.conname)
                    FROM pg_constraint co WHERE co.contypid = t.oid))
  FROM pg_type t JOIN spaces s ON s.oid = t.typnamespace
 WHERE t.typtype IN ('e', 'd', 'r', 'm') OR (t.typtype = 'c' AND EXISTS (
         SELECT 1 FROM pg_class c WHERE c.oid = t.typrelid AND c.relkind = 'c'))
UNION ALL
SELECT 'extension', x.extname, x.extversion || ' ' || x.extnamespace::regnamespace::text FROM pg_extension x
UNION ALL
SELECT 'role', r.rolname,
       concat_ws(' ', r.rolsuper, r.rolinherit, r.rolcreaterole, r.rolcreatedb, r.rolcanlogin, r.rolbypassrls,
                 r.rolconfig::text,
                 (SELECT string_agg(g.rolname, ',' ORDER BY g.rolname)
                    FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid WHERE m.member = r.oid))
  FROM pg_roles r WHERE r.rolname NOT LIKE 'pg\_%'
UNION ALL
SELECT 'default privileges', concat_ws(' ', pg_get_userbyid(d.defaclrole), d.defaclnamespace::regnamespace::text,
                                       d.defaclobjtype), d.defaclacl::text
  FROM pg_default_acl d
UNION ALL
SELECT 'migration', name, checksum FROM rivo_meta.migrations WHERE name NOT LIKE 'seed/%'
UNION ALL
SELECT 'rows', r.name, (xpath('/row/digest/text()', query_to_xml(
         format('SELECT count(*) || '' '' || md5(coalesce(string_agg(v::text, E''\n'' ORDER BY v::text), '''')) AS digest
                   FROM (SELECT to_jsonb(t) - %L::text[] AS v FROM %s t) rows', moments, r.name), false, true, '')))[1]::text
  FROM relations r
  -- Moments of writing (created_at and the like) differ between any two instances.
  CROSS JOIN LATERAL (SELECT coalesce(array_agg(a.attname::text), '{}') AS moments FROM pg_attribute a
                       WHERE a.attrelid = r.oid AND a.attnum > 0 AND NOT a.attisdropped
                         AND a.atttypid IN ('timestamptz'::regtype, 'timestamp'::regtype)) m
 WHERE r.relkind IN ('r', 'p') AND r.name <> 'rivo_meta.migrations'
ORDER BY 1, 2, 3;

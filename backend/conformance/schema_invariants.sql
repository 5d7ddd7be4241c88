-- The access rules every object the gateway exposes must keep, as one row per breach (object,
-- problem); no rows means the schema keeps them. Read from the catalogue, so a new table, view or
-- function is checked without being listed anywhere. Exposed are the schemas the REST interface
-- and object storage serve (public, storage).
WITH exposed AS (
  SELECT c.oid, c.relkind, format('%I.%I', n.nspname, c.relname) AS name, c.relrowsecurity,
         c.relforcerowsecurity, c.reloptions
    FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
   WHERE n.nspname IN ('public', 'storage') AND c.relkind IN ('r', 'p', 'v', 'm', 'f')
     AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.objid = c.oid AND d.deptype = 'e')
), commands (privilege, polcmd) AS (VALUES ('INSERT', 'a'), ('UPDATE', 'w'), ('DELETE', 'd'))
-- Workspace tables: those of public with a workspace_id column, except the ones whose rows are read
-- by their person or organization rather than by a permission in the workspace (own notifications
-- and preferences, memberships, invitations and their workspaces).
, workspace_tables AS (
  SELECT e.oid, e.name FROM exposed e
   WHERE e.relkind IN ('r', 'p') AND e.name LIKE 'public.%'
     AND EXISTS (SELECT 1 FROM pg_attribute a WHERE a.attrelid = e.oid AND a.attname = 'workspace_id' AND NOT a.attisdropped)
     AND e.name NOT IN ('public.notifications', 'public.notification_preferences', 'public.workspace_members',
                        'public.invitations', 'public.invitation_workspaces')
-- The form rivo_meta.add_workspace_read_policy writes: a row filter of the row's own columns (no
-- function) may come first, then one or two keys whose workspaces are looked up once per statement.
), read_policy_form (pattern) AS (
  SELECT format('^(%1$s|\(\(.+\) AND %1$s\))$', format('(%1$s|\(%1$s OR %1$s\))', granted))
    FROM (VALUES ('\(workspace_id = ANY \(\( SELECT rivo_meta\.workspaces_granting\(''[a-z_.]+''::text\) '
                  'AS workspaces_granting\)::uuid\[\]\)\)')) v (granted)
)
SELECT name AS object, 'row-level security is not enabled' AS problem
  FROM exposed WHERE relkind IN ('r', 'p') AND NOT relrowsecurity
UNION ALL
SELECT name, 'row-level security is not forced'
  FROM exposed WHERE relkind IN ('r', 'p') AND NOT relforcerowsecurity
UNION ALL
SELECT name, 'has no policy'
  FROM exposed e WHERE relkind IN ('r', 'p') AND NOT EXISTS (SELECT 1 FROM pg_policy p WHERE p.polrelid = e.oid)
UNION ALL
SELECT name, 'view is not security_invoker'
  FROM exposed WHERE relkind = 'v' AND NOT EXISTS (
    SELECT 1 FROM pg_options_to_table(reloptions)
     WHERE option_name = 'security_invoker' AND lower(option_value) IN ('true', 'on', 'yes', '1'))
UNION ALL
SELECT name, 'materialized views and foreign tables bypass row-level security'
  FROM exposed WHERE relkind IN ('m', 'f')
UNION ALL
SELECT name, 'anon holds a privilege on it'
  FROM exposed WHERE has_table_privilege('anon', oid, 'SELECT, INSERT, UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER')
                  OR has_any_column_privilege('anon', oid, 'SELECT, INSERT, UPDATE, REFERENCES')
UNION ALL
SELECT name, 'authenticated may ' || c.privilege || ' but no policy covers ' || c.privilege
  FROM exposed e CROSS JOIN commands c
 WHERE e.relkind IN ('r', 'p')
   AND (has_table_privilege('authenticated', e.oid, c.privilege)
        OR (c.privilege <> 'DELETE' AND has_any_column_privilege('authenticated', e.oid, c.privilege)))
   AND NOT EXISTS (SELECT 1 FROM pg_policy p
                    WHERE p.polrelid = e.oid AND p.polcmd IN (c.polcmd, '*')
                      AND (p.polroles = '{0}' OR 'authenticated'::regrole = ANY (p.polroles)))
UNION ALL
SELECT name, 'authenticated may TRUNCATE it'
  FROM exposed WHERE relkind IN ('r', 'p') AND has_table_privilege('authenticated', oid, 'TRUNCATE')
UNION ALL
SELECT w.name, 'workspace table without the workspace read policy'
  FROM workspace_tables w
 WHERE NOT EXISTS (SELECT 1 FROM pg_policy p WHERE p.polrelid = w.oid AND p.polname = 'workspace_read')
UNION ALL
SELECT w.name, 'read policy ' || p.polname || ' is not the workspace read policy''s form'
  FROM workspace_tables w JOIN pg_policy p ON p.polrelid = w.oid AND p.polcmd IN ('r', '*')
 WHERE p.polname <> 'workspace_read' OR p.polcmd <> 'r' OR NOT p.polpermissive
    OR p.polroles <> ARRAY['authenticated'::regrole::oid]
    OR pg_get_expr(p.polqual, p.polrelid) !~ (SELECT pattern FROM read_policy_form)
    OR EXISTS (SELECT 1 FROM pg_depend d
                WHERE d.classid = 'pg_policy'::regclass AND d.objid = p.oid AND d.refclassid = 'pg_proc'::regclass
                  AND d.refobjid <> 'rivo_meta.workspaces_granting(text)'::regprocedure)
UNION ALL
SELECT p.oid::regprocedure::text, 'SECURITY DEFINER function without a fixed search_path'
  FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
 WHERE n.nspname IN ('public', 'storage', 'auth') AND p.prosecdef
   AND NOT EXISTS (SELECT 1 FROM unnest(p.proconfig) s WHERE s LIKE 'search\_path=%')
UNION ALL
SELECT p.oid::regprocedure::text, 'anon may call it'
  FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
 WHERE n.nspname = 'public' AND has_function_privilege('anon', p.oid, 'EXECUTE')
   AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.objid = p.oid AND d.deptype = 'e')
ORDER BY 1, 2;

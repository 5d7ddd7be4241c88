-- Roles of the stand-in and the bookkeeping schema. The login role's password comes in as the psql
-- variable authenticator_password (generated at setup, never stored in the repository).
DO $$
BEGIN
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'rivo_owner') THEN
    CREATE ROLE rivo_owner NOLOGIN;              -- owns tables; row-level security is forced on it
  END IF;
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'rivo_definer') THEN
    CREATE ROLE rivo_definer NOLOGIN BYPASSRLS;  -- owns SECURITY DEFINER functions, which check rights themselves
  END IF;
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'anon') THEN
    CREATE ROLE anon NOLOGIN;
  END IF;
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'authenticated') THEN
    CREATE ROLE authenticated NOLOGIN;
  END IF;
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'authenticator') THEN
    CREATE ROLE authenticator LOGIN NOINHERIT;   -- the gateway; switches to anon/authenticated per request
  END IF;
END $$;

ALTER ROLE authenticator PASSWORD :'authenticator_password';
GRANT anon, authenticated TO authenticator;

CREATE SCHEMA IF NOT EXISTS auth AUTHORIZATION rivo_owner;
ALTER SCHEMA public OWNER TO rivo_owner;
REVOKE ALL ON SCHEMA public FROM PUBLIC;
GRANT USAGE ON SCHEMA public, auth TO anon, authenticated, authenticator, rivo_definer;

CREATE SCHEMA IF NOT EXISTS rivo_meta;

-- Brings every object of the exposed schemas into the shape the gateway relies on; each migration
-- ends by calling it, so later tables and functions get the same treatment:
--   tables of public: owned by rivo_owner, row-level security enabled and forced, readable by
--     authenticated (the policies decide which rows), nothing for anon;
--   views of public: security_invoker, readable by authenticated;
--   functions of public: not executable by PUBLIC/anon, executable by authenticated;
--     SECURITY DEFINER functions are owned by rivo_definer.
CREATE OR REPLACE PROCEDURE rivo_meta.finalize()
LANGUAGE plpgsql AS $$
DECLARE
  r record;
BEGIN
  FOR r IN SELECT c.oid::regclass AS rel, c.relkind FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
           WHERE n.nspname = 'public' AND c.relkind IN ('r', 'p', 'v', 'm') LOOP
    EXECUTE format('ALTER TABLE %s OWNER TO rivo_owner', r.rel);
    EXECUTE format('REVOKE ALL ON %s FROM PUBLIC, anon', r.rel);
    EXECUTE format('GRANT SELECT ON %s TO authenticated', r.rel);
    EXECUTE format('GRANT ALL ON %s TO rivo_definer', r.rel);
    IF r.relkind IN ('r', 'p') THEN
      EXECUTE format('ALTER TABLE %s ENABLE ROW LEVEL SECURITY', r.rel);
      EXECUTE format('ALTER TABLE %s FORCE ROW LEVEL SECURITY', r.rel);
    ELSIF r.relkind = 'v' THEN
      EXECUTE format('ALTER VIEW %s SET (security_invoker = true)', r.rel);
    END IF;
  END LOOP;
  FOR r IN SELECT c.oid::regclass AS rel FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
           WHERE n.nspname = 'auth' AND c.relkind IN ('r', 'p') LOOP
    EXECUTE format('ALTER TABLE %s OWNER TO rivo_owner', r.rel);
    EXECUTE format('REVOKE ALL ON %s FROM PUBLIC, anon, authenticated', r.rel);
    EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON %s TO authenticator, rivo_definer', r.rel);
  END LOOP;
  FOR r IN SELECT p.oid::regprocedure AS fn, p.prosecdef, n.nspname FROM pg_proc p
           JOIN pg_namespace n ON n.oid = p.pronamespace
           WHERE n.nspname IN ('public', 'auth') AND p.prokind IN ('f', 'p') LOOP
    EXECUTE format('ALTER ROUTINE %s OWNER TO %I', r.fn, CASE WHEN r.prosecdef THEN 'rivo_definer' ELSE 'rivo_owner' END);
    IF r.nspname = 'public' THEN
      EXECUTE format('REVOKE ALL ON ROUTINE %s FROM PUBLIC, anon', r.fn);
      EXECUTE format('GRANT EXECUTE ON ROUTINE %s TO authenticated', r.fn);
    END IF;
  END LOOP;
  FOR r IN SELECT c.oid::regclass AS seq FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
           WHERE n.nspname IN ('public', 'auth') AND c.relkind = 'S' LOOP
    EXECUTE format('GRANT USAGE ON SEQUENCE %s TO rivo_definer, authenticator', r.seq);
  END LOOP;
END $$;

-- Read policy for a table scoped by workspace_id: rows of workspaces where the caller's roles grant
-- `read_key`. Domain migrations call it for each of their tables.
CREATE OR REPLACE PROCEDURE rivo_meta.add_workspace_read_policy(tbl regclass, read_key text)
LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE format('DROP POLICY IF EXISTS workspace_read ON %s', tbl);
  EXECUTE format('CREATE POLICY workspace_read ON %s FOR SELECT TO authenticated '
                 'USING (public.has_permission(workspace_id, %L))', tbl, read_key);
END $$;

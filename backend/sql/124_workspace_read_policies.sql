-- One form for the read policy of every table whose rows belong to a workspace: the caller's
-- workspaces that grant the key are looked up once per statement (an init plan), and each row only
-- tests its workspace_id against them. The first helper asked has_permission once per row, so the
-- CRM, calendar and KESTO tables had their policies rewritten or pasted in this form elsewhere,
-- while tasks and e-mail kept the slow one. Who may read what stays as before.
--
--   also_key    a second key that grants reading as well (either one is enough)
--   row_filter  a condition on the row's own columns that must hold too
-- Tables call it beside their CREATE TABLE; schema_invariants.sql checks that every workspace
-- table's read policy has this form.
DROP PROCEDURE rivo_meta.add_workspace_read_policy(regclass, text);
CREATE PROCEDURE rivo_meta.add_workspace_read_policy(tbl regclass, read_key text, also_key text DEFAULT NULL,
                                                     row_filter text DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
  granted constant text := 'workspace_id = ANY ((SELECT rivo_meta.workspaces_granting(%L))::uuid[])';
  readable text := format(granted, read_key);
BEGIN
  IF also_key IS NOT NULL THEN
    readable := format('(%s OR %s)', readable, format(granted, also_key));
  END IF;
  IF row_filter IS NOT NULL THEN
    readable := format('(%s) AND %s', row_filter, readable);
  END IF;
  EXECUTE format('DROP POLICY IF EXISTS workspace_read ON %s', tbl);
  EXECUTE format('CREATE POLICY workspace_read ON %s FOR SELECT TO authenticated USING (%s)', tbl, readable);
END $$;

CALL rivo_meta.add_workspace_read_policy('public.tasks', 'tasks.read');

CALL rivo_meta.add_workspace_read_policy('public.companies', 'crm.read');
CALL rivo_meta.add_workspace_read_policy('public.contacts', 'crm.read');
CALL rivo_meta.add_workspace_read_policy('public.pipelines', 'crm.read');
CALL rivo_meta.add_workspace_read_policy('public.pipeline_stages', 'crm.read');
CALL rivo_meta.add_workspace_read_policy('public.leads', 'crm.read');
CALL rivo_meta.add_workspace_read_policy('public.lead_activities', 'crm.read');
-- A deleted document is gone, so that undoing its registration shows.
CALL rivo_meta.add_workspace_read_policy('public.documents', 'crm.read', row_filter => 'deleted_at IS NULL');

CALL rivo_meta.add_workspace_read_policy('public.calendar_events', 'calendar.read');

CALL rivo_meta.add_workspace_read_policy('public.email_threads', 'email.read');
CALL rivo_meta.add_workspace_read_policy('public.email_messages', 'email.read');
CALL rivo_meta.add_workspace_read_policy('public.email_drafts', 'email.read');
CALL rivo_meta.add_workspace_read_policy('public.email_suggestions', 'email.read');
-- The integrations screen (settings.manage) lists the mailboxes too.
CALL rivo_meta.add_workspace_read_policy('public.email_accounts', 'email.read', also_key => 'settings.manage');

CALL rivo_meta.add_workspace_read_policy('public.kesto_settings', 'kesto.read');
CALL rivo_meta.add_workspace_read_policy('public.search_missions', 'kesto.read');
CALL rivo_meta.add_workspace_read_policy('public.search_mission_runs', 'kesto.read');
CALL rivo_meta.add_workspace_read_policy('public.kesto_candidates', 'kesto.read');
CALL rivo_meta.add_workspace_read_policy('public.kesto_cost_ledger', 'kesto.read');

CALL rivo_meta.finalize();

-- Change feeds of the CRM: the leads of a workspace and the timeline of a lead. A join that names
-- a workspace or lead the subscriber may not read is refused: the feed's guard below decides when
-- the gateway checks a join's filter (rivo_meta.realtime_filter_allowed). Rows are still checked one
-- by one when they change.

-- Guards of change feeds: for a table, the filter column a join names and the function that says,
-- run as the subscriber, whether they may follow the rows with the given value. A join of a guarded
-- table that filters on another column is refused.
CREATE TABLE rivo_meta.change_feed_guards (
  table_name text NOT NULL,
  filter_column text NOT NULL,
  guard regprocedure NOT NULL,
  PRIMARY KEY (table_name, filter_column)
);
GRANT SELECT ON rivo_meta.change_feed_guards TO anon, authenticated;

CREATE PROCEDURE rivo_meta.guard_change_feed(tbl regclass, filter_column text, guard regprocedure)
LANGUAGE sql AS $$
  INSERT INTO rivo_meta.change_feed_guards (table_name, filter_column, guard)
  SELECT c.relname, filter_column, guard FROM pg_class c WHERE c.oid = tbl
  ON CONFLICT (table_name, filter_column) DO UPDATE SET guard = EXCLUDED.guard
$$;

-- Guards of the CRM feeds; they run as the subscriber. A value that is no id follows nothing.
CREATE FUNCTION rivo_meta.may_follow_workspace_crm(p_workspace_id text) RETURNS boolean
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
BEGIN
  RETURN public.has_permission(p_workspace_id::uuid, 'crm.read');
EXCEPTION WHEN invalid_text_representation THEN
  RETURN false;
END $$;

CREATE FUNCTION rivo_meta.may_follow_lead(p_lead_id text) RETURNS boolean
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
BEGIN
  RETURN EXISTS (SELECT 1 FROM public.leads WHERE id = p_lead_id::uuid);  -- the caller's read policy decides
EXCEPTION WHEN invalid_text_representation THEN
  RETURN false;
END $$;

GRANT EXECUTE ON FUNCTION rivo_meta.may_follow_workspace_crm(text), rivo_meta.may_follow_lead(text)
  TO anon, authenticated;

CALL rivo_meta.enable_change_feed('public.leads');
CALL rivo_meta.guard_change_feed('public.leads', 'workspace_id', 'rivo_meta.may_follow_workspace_crm(text)');
CALL rivo_meta.enable_change_feed('public.lead_activities');
CALL rivo_meta.guard_change_feed('public.lead_activities', 'lead_id', 'rivo_meta.may_follow_lead(text)');

CALL rivo_meta.finalize();

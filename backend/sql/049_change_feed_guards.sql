-- A feed's own guard decides which filtered joins may go ahead: tables that registered guards in
-- rivo_meta.change_feed_guards (rivo_meta.guard_change_feed, for example the CRM's leads by
-- workspace and timelines by lead) admit a join only on a guarded column and only when the guard,
-- run as the subscriber, says yes. Other tables keep the rules of 040: rows of the subscriber
-- (`user_id`) and of workspaces they belong to (`workspace_id`).
CREATE OR REPLACE FUNCTION rivo_meta.realtime_filter_allowed(p_table text, p_column text, p_value text)
RETURNS boolean
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
  v_guard regprocedure;
  v_allowed boolean;
BEGIN
  IF EXISTS (SELECT 1 FROM rivo_meta.change_feed_guards WHERE table_name = p_table) THEN
    SELECT guard INTO v_guard FROM rivo_meta.change_feed_guards WHERE table_name = p_table AND filter_column = p_column;
    IF v_guard IS NULL THEN
      RETURN false;
    END IF;
    EXECUTE format('SELECT %s($1)', v_guard::oid::regproc) INTO v_allowed USING p_value;
    RETURN coalesce(v_allowed, false);
  END IF;
  RETURN CASE p_column
    WHEN 'user_id' THEN p_value = auth.uid()::text
    WHEN 'workspace_id' THEN public.is_workspace_member(p_value::uuid)
    ELSE true
  END;
END $$;

CALL rivo_meta.finalize();

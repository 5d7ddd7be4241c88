-- Change feeds that lose nothing: each row change is recorded in rivo_meta.change_log within the
-- writing transaction, and NOTIFY only wakes the gateways, which read what committed after their
-- previous read (by transaction snapshot, so the order of commits does not matter). A gateway
-- whose listening connection was down, say while the database restarted, catches up from there.
-- Records are kept whole; gateways delete entries older than ten minutes.
CREATE TABLE rivo_meta.change_log (
  seq bigserial PRIMARY KEY,
  xid xid8 NOT NULL DEFAULT pg_current_xact_id(),
  payload jsonb NOT NULL,
  created_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX change_log_created_idx ON rivo_meta.change_log (created_at);
ALTER TABLE rivo_meta.change_log OWNER TO rivo_definer;
REVOKE ALL ON rivo_meta.change_log FROM PUBLIC;
GRANT SELECT, DELETE ON rivo_meta.change_log TO authenticator;

-- Runs as rivo_definer, the only role that may write the log, whoever changed the row.
CREATE OR REPLACE FUNCTION rivo_meta.notify_change() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
  INSERT INTO rivo_meta.change_log (payload)
  VALUES (jsonb_build_object('table', TG_TABLE_NAME, 'type', TG_OP,
                             'record', CASE WHEN TG_OP <> 'DELETE' THEN to_jsonb(NEW) END,
                             'old_record', CASE WHEN TG_OP <> 'INSERT' THEN to_jsonb(OLD) END,
                             'commit_timestamp', now()));
  PERFORM pg_notify('rivo_changes', '');
  RETURN NULL;
END $$;
ALTER FUNCTION rivo_meta.notify_change() OWNER TO rivo_definer;

-- Whether a subscriber may name these rows in a change-feed filter: rows of another user or of a
-- workspace the caller does not belong to are refused at the join. Other filters are allowed;
-- every change is still checked against the subscriber's read rights before it is sent.
-- Runs under the subscriber's role and claims.
CREATE FUNCTION rivo_meta.realtime_filter_allowed(p_table text, p_column text, p_value text)
RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT CASE p_column
    WHEN 'user_id' THEN p_value = auth.uid()::text
    WHEN 'workspace_id' THEN public.is_workspace_member(p_value::uuid)
    ELSE true
  END
$$;

-- Whether the caller could have read a row that is gone: its old values held against the
-- table's read policies (permissive ones joined by OR, restrictive ones by AND), under the
-- caller's role and claims as row-level security would apply them.
CREATE FUNCTION rivo_meta.old_row_visible(p_table text, p_old jsonb) RETURNS boolean
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
  v_permissive text;
  v_restrictive text;
  v_visible boolean;
BEGIN
  SELECT string_agg('(' || coalesce(qual, 'true') || ')', ' OR ') FILTER (WHERE permissive = 'PERMISSIVE'),
         string_agg('(' || coalesce(qual, 'true') || ')', ' AND ') FILTER (WHERE permissive = 'RESTRICTIVE')
    INTO v_permissive, v_restrictive
    FROM pg_policies
   WHERE schemaname = 'public' AND tablename = p_table AND cmd IN ('SELECT', 'ALL')
     AND roles && ARRAY[current_user::name, 'public'::name];
  IF v_permissive IS NULL THEN
    RETURN false;
  END IF;
  EXECUTE format('SELECT EXISTS (SELECT 1 FROM jsonb_populate_record(NULL::public.%I, $1) AS %I '
                 'WHERE (%s) AND (%s))', p_table, p_table, v_permissive, coalesce(v_restrictive, 'true'))
    INTO v_visible USING p_old;
  RETURN v_visible;
END $$;

REVOKE ALL ON FUNCTION rivo_meta.realtime_filter_allowed(text, text, text),
  rivo_meta.old_row_visible(text, jsonb) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION rivo_meta.realtime_filter_allowed(text, text, text),
  rivo_meta.old_row_visible(text, jsonb) TO authenticated;
CALL rivo_meta.finalize();

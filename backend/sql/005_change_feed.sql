-- Row changes for the realtime feed: a trigger reports each change through NOTIFY "rivo_changes".
-- A record too large for one notification is cut down to its id columns.
CREATE FUNCTION rivo_meta.notify_change() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
  v_new jsonb := CASE WHEN TG_OP <> 'DELETE' THEN to_jsonb(NEW) END;
  v_old jsonb := CASE WHEN TG_OP <> 'INSERT' THEN to_jsonb(OLD) END;
  v_text text;
BEGIN
  v_text := jsonb_build_object('table', TG_TABLE_NAME, 'type', TG_OP, 'record', v_new, 'old_record', v_old,
                               'commit_timestamp', now())::text;
  IF octet_length(v_text) > 7900 THEN
    SELECT jsonb_object_agg(key, value) INTO v_new FROM jsonb_each(v_new) WHERE key = 'id' OR key LIKE '%\_id';
    SELECT jsonb_object_agg(key, value) INTO v_old FROM jsonb_each(v_old) WHERE key = 'id' OR key LIKE '%\_id';
    v_text := jsonb_build_object('table', TG_TABLE_NAME, 'type', TG_OP, 'record', v_new, 'old_record', v_old,
                                 'commit_timestamp', now())::text;
  END IF;
  PERFORM pg_notify('rivo_changes', v_text);
  RETURN NULL;
END $$;

-- Domain migrations call this for each table whose changes the page follows.
CREATE PROCEDURE rivo_meta.enable_change_feed(tbl regclass)
LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE format('DROP TRIGGER IF EXISTS change_feed ON %s', tbl);
  EXECUTE format('CREATE TRIGGER change_feed AFTER INSERT OR UPDATE OR DELETE ON %s '
                 'FOR EACH ROW EXECUTE FUNCTION rivo_meta.notify_change()', tbl);
END $$;

GRANT USAGE ON SCHEMA rivo_meta TO anon, authenticated, rivo_definer, authenticator;
GRANT EXECUTE ON FUNCTION rivo_meta.notify_change() TO authenticated, rivo_definer;
CALL rivo_meta.enable_change_feed('public.notifications');
CALL rivo_meta.enable_change_feed('public.notification_preferences');
CALL rivo_meta.finalize();

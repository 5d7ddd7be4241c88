-- Notifications for new assignments: a task or lead that a signed-in user hands to someone else
-- tells the new owner. Taking something oneself, and rows written without a signed-in user (demo
-- data, the job runner, which writes its own notifications), tell nobody.
CREATE SCHEMA notify_private AUTHORIZATION rivo_owner;
REVOKE ALL ON SCHEMA notify_private FROM PUBLIC;
GRANT USAGE ON SCHEMA notify_private TO rivo_definer;

-- The name a notification gives the person who acted.
CREATE FUNCTION notify_private.actor_name(p_user_id uuid) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT coalesce((SELECT coalesce(nullif(btrim(full_name), ''), email) FROM public.profiles WHERE id = p_user_id),
                  'Jemand')
$$;

-- The new owner when this change hands the row to someone other than the caller, else null.
CREATE FUNCTION notify_private.handed_to(p_op text, p_old_owner uuid, p_new_owner uuid) RETURNS uuid
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT p_new_owner
   WHERE auth.uid() IS NOT NULL AND p_new_owner IS NOT NULL AND p_new_owner IS DISTINCT FROM auth.uid()
     AND (p_op = 'INSERT' OR p_new_owner IS DISTINCT FROM p_old_owner)
$$;

CREATE FUNCTION notify_private.task_assigned() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_to uuid := notify_private.handed_to(TG_OP, CASE WHEN TG_OP = 'UPDATE' THEN OLD.primary_owner_id END,
                                        NEW.primary_owner_id);
BEGIN
  IF v_to IS NOT NULL AND NEW.deleted_at IS NULL THEN
    INSERT INTO public.notifications (user_id, workspace_id, title, body, entity_type, entity_id)
    VALUES (v_to, NEW.workspace_id, 'Neue Aufgabe zugewiesen',
            notify_private.actor_name(auth.uid()) || ' hat dir „' || NEW.title || '“ zugewiesen.', 'task', NEW.id);
  END IF;
  RETURN NULL;
END $$;

CREATE FUNCTION notify_private.lead_assigned() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_to uuid := notify_private.handed_to(TG_OP, CASE WHEN TG_OP = 'UPDATE' THEN OLD.assigned_to END,
                                        NEW.assigned_to);
  v_company text;
BEGIN
  IF v_to IS NOT NULL AND NEW.deleted_at IS NULL THEN
    SELECT name INTO v_company FROM public.companies WHERE id = NEW.company_id;
    INSERT INTO public.notifications (user_id, workspace_id, title, body, entity_type, entity_id)
    VALUES (v_to, NEW.workspace_id, 'Neuer Lead zugewiesen',
            notify_private.actor_name(auth.uid()) || ' hat dir '
              || CASE WHEN v_company IS NULL THEN 'einen Lead' ELSE 'den Lead „' || v_company || '“' END
              || ' zugewiesen.',
            'lead', NEW.id);
  END IF;
  RETURN NULL;
END $$;

CREATE TRIGGER notify_assignee AFTER INSERT OR UPDATE OF primary_owner_id ON public.tasks
  FOR EACH ROW EXECUTE FUNCTION notify_private.task_assigned();
CREATE TRIGGER notify_assignee AFTER INSERT OR UPDATE OF assigned_to ON public.leads
  FOR EACH ROW EXECUTE FUNCTION notify_private.lead_assigned();

ALTER FUNCTION notify_private.actor_name(uuid) OWNER TO rivo_owner;
ALTER FUNCTION notify_private.handed_to(text, uuid, uuid) OWNER TO rivo_owner;
ALTER FUNCTION notify_private.task_assigned() OWNER TO rivo_definer;
ALTER FUNCTION notify_private.lead_assigned() OWNER TO rivo_definer;
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA notify_private FROM PUBLIC;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA notify_private TO rivo_definer;

CALL rivo_meta.finalize();

-- Notifications for prospecting runs: the mission's responsible member (else whoever created it)
-- hears when a run ended with something to do: a completed run that found hits to review or made
-- leads, and every run that a budget stopped or that failed. A completed run that found nothing new
-- tells nobody, nor does one cancelled because its mission was deleted or KESTO switched off. The
-- row names the run (entity "kesto_run"); a member who may no longer read KESTO there is not told.

-- Whether the user is an active member of the workspace whose role grants the key there.
CREATE FUNCTION notify_private.holds(p_user_id uuid, p_workspace_id uuid, p_key text) RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT EXISTS (SELECT 1 FROM public.workspace_members wm
                 JOIN public.role_permissions rp ON rp.role_key = wm.role_key
                 JOIN public.workspaces w ON w.id = wm.workspace_id
                 JOIN public.organization_members om ON om.organization_id = w.organization_id
                   AND om.user_id = wm.user_id AND om.status = 'active'
                 WHERE wm.workspace_id = p_workspace_id AND wm.user_id = p_user_id AND wm.status = 'active'
                   AND rp.permission_key = p_key)
$$;

CREATE FUNCTION notify_private.kesto_run_ended() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_mission public.search_missions;
  v_to uuid;
  v_review integer;
  v_outcome text;
BEGIN
  SELECT * INTO v_mission FROM public.search_missions WHERE id = NEW.mission_id;
  v_to := coalesce(v_mission.default_assignee_id, v_mission.created_by);
  IF v_to IS NULL OR NOT notify_private.holds(v_to, NEW.workspace_id, 'kesto.read') THEN
    RETURN NULL;
  END IF;
  -- Hits a stopped run had not sorted yet wait for review as well.
  SELECT count(*) INTO v_review FROM public.kesto_candidates WHERE run_id = NEW.id AND status IN ('found', 'pending');
  v_outcome := nullif(concat_ws(', ',
    CASE WHEN v_review = 1 THEN '1 neuer Treffer zu prüfen' WHEN v_review > 1 THEN v_review || ' neue Treffer zu prüfen' END,
    CASE WHEN NEW.leads_created = 1 THEN '1 Lead angelegt' WHEN NEW.leads_created > 1 THEN NEW.leads_created || ' Leads angelegt' END),
    '');
  IF NEW.status = 'completed' AND v_outcome IS NULL THEN
    RETURN NULL;
  END IF;
  INSERT INTO public.notifications (user_id, workspace_id, title, body, entity_type, entity_id)
  VALUES (v_to, NEW.workspace_id,
          CASE NEW.status WHEN 'completed' THEN 'KESTO-Suche abgeschlossen'
                          WHEN 'budget_exceeded' THEN 'KESTO-Suche gestoppt: Budget erreicht'
                          ELSE 'KESTO-Suche fehlgeschlagen' END,
          '„' || v_mission.name || '“: '
            || CASE NEW.status WHEN 'completed' THEN v_outcome
                               WHEN 'budget_exceeded' THEN coalesce(v_outcome, 'keine neuen Treffer')
                               ELSE 'Die Suche wurde abgebrochen' || coalesce(', ' || v_outcome, '') END
            || '.',
          'kesto_run', NEW.id);
  RETURN NULL;
END $$;

CREATE TRIGGER notify_run_ended AFTER UPDATE OF status ON public.search_mission_runs
  FOR EACH ROW WHEN (NEW.status IS DISTINCT FROM OLD.status AND NEW.status IN ('completed', 'budget_exceeded', 'failed'))
  EXECUTE FUNCTION notify_private.kesto_run_ended();

ALTER FUNCTION notify_private.holds(uuid, uuid, text) OWNER TO rivo_owner;
ALTER FUNCTION notify_private.kesto_run_ended() OWNER TO rivo_definer;
REVOKE ALL ON FUNCTION notify_private.holds(uuid, uuid, text), notify_private.kesto_run_ended() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION notify_private.holds(uuid, uuid, text), notify_private.kesto_run_ended() TO rivo_definer;

CALL rivo_meta.finalize();

-- Prospecting's functions for the page. Each checks the caller's right in the workspace of the row
-- it touches (kesto.manage; reads of a row need kesto.read) and raises a bare error code.

-- A mission the caller may see, locked for the change; `p_key` is needed to change it.
CREATE FUNCTION kesto.mission_for(p_mission_id uuid, p_key text) RETURNS public.search_missions
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
  m public.search_missions;
BEGIN
  PERFORM crm.caller();
  SELECT * INTO m FROM public.search_missions WHERE id = p_mission_id AND deleted_at IS NULL FOR UPDATE;
  IF NOT FOUND OR NOT public.has_permission(m.workspace_id, 'kesto.read') THEN
    RAISE EXCEPTION 'mission_not_found';
  END IF;
  IF NOT public.has_permission(m.workspace_id, p_key) THEN
    RAISE EXCEPTION 'permission_denied';
  END IF;
  RETURN m;
END $$;

CREATE FUNCTION kesto.candidate_for(p_candidate_id uuid) RETURNS public.kesto_candidates
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
  c public.kesto_candidates;
BEGIN
  PERFORM crm.caller();
  SELECT * INTO c FROM public.kesto_candidates WHERE id = p_candidate_id FOR UPDATE;
  IF NOT FOUND OR NOT public.has_permission(c.workspace_id, 'kesto.read') THEN
    RAISE EXCEPTION 'candidate_not_found';
  END IF;
  IF NOT public.has_permission(c.workspace_id, 'kesto.manage') THEN
    RAISE EXCEPTION 'permission_denied';
  END IF;
  IF c.status <> 'pending' THEN
    RAISE EXCEPTION 'candidate_not_pending';
  END IF;
  RETURN c;
END $$;

-- An assignee of new leads is an active member of the mission's workspace.
CREATE FUNCTION kesto.check_assignee(p_mission public.search_missions) RETURNS void
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
BEGIN
  IF p_mission.default_assignee_id IS NOT NULL AND NOT kesto.is_active_member(p_mission.workspace_id, p_mission.default_assignee_id) THEN
    RAISE EXCEPTION 'assignee_not_workspace_member';
  END IF;
END $$;

CREATE FUNCTION kesto.is_active_member(p_workspace_id uuid, p_user_id uuid) RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT EXISTS (SELECT 1 FROM public.workspace_members wm
                   JOIN public.workspaces w ON w.id = wm.workspace_id
                   JOIN public.organization_members om ON om.organization_id = w.organization_id
                     AND om.user_id = wm.user_id AND om.status = 'active'
                  WHERE wm.workspace_id = p_workspace_id AND wm.user_id = p_user_id AND wm.status = 'active')
$$;

-- Switches the feature on or off and sets its budgets. Keys left out keep their stored values;
-- switching on needs a monthly budget above 0.
CREATE FUNCTION public.set_kesto_settings(p_workspace_id uuid, p_patch jsonb) RETURNS json
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  s public.kesto_settings;
  k text;
  v jsonb;
BEGIN
  PERFORM crm.require_workspace(p_workspace_id, 'kesto.manage');
  IF p_patch IS NULL OR jsonb_typeof(p_patch) <> 'object' THEN
    RAISE EXCEPTION 'invalid_settings';
  END IF;
  SELECT * INTO s FROM public.kesto_settings WHERE workspace_id = p_workspace_id FOR UPDATE;
  IF NOT FOUND THEN
    s.workspace_id := p_workspace_id;
    s.enabled := false;
  END IF;
  FOR k, v IN SELECT key, value FROM jsonb_each(p_patch) LOOP
    CASE k
      WHEN 'enabled' THEN s.enabled := kesto.cfg_bool(v, k);
      WHEN 'default_monthly_budget' THEN s.default_monthly_budget := kesto.cfg_money(v, k);
      WHEN 'daily_budget_limit' THEN s.daily_budget_limit := kesto.cfg_money(v, k);
      WHEN 'high_quality_threshold' THEN s.high_quality_threshold := kesto.cfg_int(v, k, 0, 100, true);
      ELSE RAISE EXCEPTION 'unknown_setting' USING DETAIL = k;
    END CASE;
  END LOOP;
  IF s.enabled AND coalesce(s.default_monthly_budget, 0) <= 0 THEN
    RAISE EXCEPTION 'budget_required';
  END IF;
  INSERT INTO public.kesto_settings AS t (workspace_id, enabled, default_monthly_budget, daily_budget_limit,
                                         high_quality_threshold, updated_by)
  VALUES (s.workspace_id, s.enabled, s.default_monthly_budget, s.daily_budget_limit, s.high_quality_threshold, auth.uid())
  ON CONFLICT (workspace_id) DO UPDATE
    SET enabled = excluded.enabled, default_monthly_budget = excluded.default_monthly_budget,
        daily_budget_limit = excluded.daily_budget_limit, high_quality_threshold = excluded.high_quality_threshold,
        updated_by = excluded.updated_by, updated_at = now()
  RETURNING * INTO s;
  RETURN json_build_object('workspace_id', s.workspace_id, 'enabled', s.enabled,
                           'default_monthly_budget', s.default_monthly_budget,
                           'daily_budget_limit', s.daily_budget_limit, 'high_quality_threshold', s.high_quality_threshold);
END $$;

CREATE FUNCTION public.create_search_mission(p_workspace_id uuid, p_name text, p_config jsonb DEFAULT '{}'::jsonb)
RETURNS uuid
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  m public.search_missions;
BEGIN
  PERFORM crm.require_workspace(p_workspace_id, 'kesto.manage');
  m.id := gen_random_uuid();
  m.workspace_id := p_workspace_id;
  m.name := btrim(coalesce(p_name, ''));
  -- The defaults of a new mission, then what the configuration says.
  SELECT 'company', '{}', '{}', '{}', '{DE}', '{}', '{}', '{}', 10, 30, 55, true, true, true, 75, true, false, true, 24,
         false, 'Europe/Berlin', 0
    INTO m.target_entity_type, m.sport_filters, m.company_type_filters, m.industry_filters, m.country_filters,
         m.region_filters, m.city_filters, m.league_filters, m.target_new_leads_per_run, m.max_candidates_per_run,
         m.minimum_score, m.review_before_create, m.auto_create_companies, m.auto_create_leads,
         m.high_quality_threshold, m.require_website, m.require_contact, m.create_followup_task,
         m.followup_task_delay_hours, m.schedule_enabled, m.timezone, m.run_count;
  m := kesto.apply_config(m, coalesce(p_config, '{}'::jsonb) - 'name' || jsonb_build_object('name', coalesce(p_name, '')));
  PERFORM kesto.check_assignee(m);
  m.created_by := auth.uid();
  m.created_at := now();
  m.updated_at := now();
  INSERT INTO public.search_missions SELECT m.*;
  RETURN m.id;
END $$;

CREATE FUNCTION public.update_search_mission(p_mission_id uuid, p_patch jsonb) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  m public.search_missions := kesto.mission_for(p_mission_id, 'kesto.manage');
  old_assignee uuid := m.default_assignee_id;
BEGIN
  m := kesto.apply_config(m, p_patch);
  IF m.default_assignee_id IS DISTINCT FROM old_assignee THEN
    PERFORM kesto.check_assignee(m);
  END IF;
  UPDATE public.search_missions t
     SET name = m.name, description = m.description, search_prompt = m.search_prompt,
         sport_filters = m.sport_filters, company_type_filters = m.company_type_filters,
         industry_filters = m.industry_filters, country_filters = m.country_filters, region_filters = m.region_filters,
         city_filters = m.city_filters, league_filters = m.league_filters,
         target_new_leads_per_run = m.target_new_leads_per_run, max_candidates_per_run = m.max_candidates_per_run,
         minimum_score = m.minimum_score, review_before_create = m.review_before_create,
         auto_create_companies = m.auto_create_companies, auto_create_leads = m.auto_create_leads,
         high_quality_threshold = m.high_quality_threshold, require_website = m.require_website,
         require_contact = m.require_contact, default_assignee_id = m.default_assignee_id,
         create_followup_task = m.create_followup_task, followup_task_delay_hours = m.followup_task_delay_hours,
         monthly_budget = m.monthly_budget, schedule_enabled = m.schedule_enabled, schedule_cron = m.schedule_cron,
         timezone = m.timezone, next_run_at = m.next_run_at, paused_at = m.paused_at, updated_at = now()
   WHERE t.id = m.id;
END $$;

-- A run asked for by hand: queued for the job runner, which is woken at once. The feature must be on,
-- and a mission runs once at a time.
CREATE FUNCTION public.start_search_mission(p_mission_id uuid, p_trigger text DEFAULT 'MANUAL') RETURNS json
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  m public.search_missions := kesto.mission_for(p_mission_id, 'kesto.manage');
  v_run uuid;
BEGIN
  IF lower(coalesce(p_trigger, '')) <> 'manual' THEN
    RAISE EXCEPTION 'invalid_trigger';
  END IF;
  IF NOT coalesce((SELECT enabled FROM public.kesto_settings WHERE workspace_id = m.workspace_id), false) THEN
    RAISE EXCEPTION 'kesto_not_enabled';
  END IF;
  IF EXISTS (SELECT 1 FROM public.search_mission_runs WHERE mission_id = m.id AND status IN ('queued', 'running')) THEN
    RAISE EXCEPTION 'run_already_active';
  END IF;
  INSERT INTO public.search_mission_runs (mission_id, workspace_id, trigger_type, triggered_by)
  VALUES (m.id, m.workspace_id, 'manual', auth.uid())
  RETURNING id INTO v_run;
  PERFORM pg_notify('rivo_mail', 'kesto');
  RETURN json_build_object('run_id', v_run, 'status', 'queued');
END $$;

-- Pausing stops the schedule and keeps its cron text; resuming starts it again from now.
CREATE FUNCTION public.pause_search_mission(p_mission_id uuid, p_reason text DEFAULT NULL) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  m public.search_missions := kesto.mission_for(p_mission_id, 'kesto.manage');
BEGIN
  IF length(p_reason) > 500 THEN
    RAISE EXCEPTION 'reason_too_long';
  END IF;
  UPDATE public.search_missions
     SET schedule_enabled = false, next_run_at = NULL, paused_at = now(), pause_reason = nullif(btrim(p_reason), ''),
         updated_at = now()
   WHERE id = m.id;
END $$;

CREATE FUNCTION public.resume_search_mission(p_mission_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  m public.search_missions := kesto.mission_for(p_mission_id, 'kesto.manage');
BEGIN
  IF m.schedule_cron IS NULL THEN
    RAISE EXCEPTION 'mission_has_no_schedule';
  END IF;
  UPDATE public.search_missions
     SET schedule_enabled = true, next_run_at = kesto.next_run_at(m.schedule_cron, m.timezone, now()), paused_at = NULL,
         pause_reason = NULL, updated_at = now()
   WHERE id = m.id;
END $$;

-- Takes a candidate over as a company with a lead (and the mission's follow-up task); used by
-- accepting and by runs that create leads themselves. Answers the lead's id.
CREATE FUNCTION kesto.take_over(p_candidate public.kesto_candidates, p_actor uuid, p_now timestamptz) RETURNS uuid
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
  m public.search_missions;
  v_stage public.pipeline_stages;
  v_company uuid;
  v_lead public.leads;
  v_assignee uuid;
  v_type text;
BEGIN
  SELECT * INTO m FROM public.search_missions WHERE id = p_candidate.mission_id;
  SELECT s.* INTO v_stage
    FROM public.pipelines p JOIN public.pipeline_stages s ON s.pipeline_id = p.id
   WHERE p.workspace_id = p_candidate.workspace_id AND p.is_default AND p.is_active AND NOT s.is_won AND NOT s.is_lost
   ORDER BY s.position LIMIT 1;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'stage_not_found';
  END IF;
  SELECT crm_company_type INTO v_type FROM kesto.catalogue WHERE source_key = p_candidate.source_key;
  -- A company of that name made since the search is taken, not made twice.
  SELECT id INTO v_company FROM public.companies
   WHERE workspace_id = p_candidate.workspace_id AND deleted_at IS NULL AND crm.name_key(name) = crm.name_key(p_candidate.name)
   ORDER BY created_at LIMIT 1;
  IF v_company IS NULL THEN
    INSERT INTO public.companies (workspace_id, name, city, website, league, company_type, source_type, created_by)
    VALUES (p_candidate.workspace_id, p_candidate.name, p_candidate.city, p_candidate.website, p_candidate.league,
            coalesce(v_type, p_candidate.company_type), 'kesto', p_actor)
    RETURNING id INTO v_company;
  END IF;
  v_assignee := CASE WHEN m.default_assignee_id IS NOT NULL AND kesto.is_active_member(m.workspace_id, m.default_assignee_id)
                     THEN m.default_assignee_id END;
  INSERT INTO public.leads (workspace_id, company_id, pipeline_id, pipeline_stage_id, priority, score, score_reason,
                            assigned_to, source_type, created_by)
  VALUES (p_candidate.workspace_id, v_company, v_stage.pipeline_id, v_stage.id, 'MEDIUM', p_candidate.score,
          p_candidate.score_reason, v_assignee, 'kesto', p_actor)
  RETURNING * INTO v_lead;
  PERFORM crm.add_activity(v_lead, 'LEAD_CREATED', 'Lead erstellt', 'Lead für ' || p_candidate.name || ' angelegt');
  IF coalesce(m.create_followup_task, false) THEN
    INSERT INTO public.tasks (workspace_id, title, description, due_at, priority, primary_owner_id, company_id, lead_id,
                              created_by)
    VALUES (p_candidate.workspace_id, 'KESTO-Lead kontaktieren: ' || p_candidate.name, p_candidate.score_reason,
            p_now + make_interval(hours => m.followup_task_delay_hours), 'MEDIUM', v_assignee, v_company, v_lead.id,
            p_actor);
  END IF;
  UPDATE public.kesto_candidates SET company_id = v_company, lead_id = v_lead.id WHERE id = p_candidate.id;
  RETURN v_lead.id;
END $$;

CREATE FUNCTION public.accept_kesto_candidate(p_candidate_id uuid) RETURNS json
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  c public.kesto_candidates := kesto.candidate_for(p_candidate_id);
  v_lead uuid := kesto.take_over(c, auth.uid(), now());
BEGIN
  UPDATE public.kesto_candidates SET status = 'accepted', reviewed_by = auth.uid(), reviewed_at = now() WHERE id = c.id;
  RETURN json_build_object('lead_id', v_lead, 'company_id', (SELECT company_id FROM public.leads WHERE id = v_lead));
END $$;

CREATE FUNCTION public.reject_kesto_candidate(p_candidate_id uuid, p_reason text DEFAULT NULL) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  c public.kesto_candidates := kesto.candidate_for(p_candidate_id);
BEGIN
  IF length(p_reason) > 500 THEN
    RAISE EXCEPTION 'reason_too_long';
  END IF;
  UPDATE public.kesto_candidates
     SET status = 'rejected', reviewed_by = auth.uid(), reviewed_at = now(), reject_reason = nullif(btrim(p_reason), '')
   WHERE id = c.id;
END $$;

CALL rivo_meta.finalize();

-- A mission's leads go only to someone who may read them: its default assignee holds crm.read in the
-- mission's workspace, as for a lead assigned by hand. Otherwise the assignment's notification and the
-- follow-up task would tell a member the company name of a lead they may not open.

-- Saving a mission refuses such an assignee with the CRM's own codes.
CREATE OR REPLACE FUNCTION kesto.check_assignee(p_mission public.search_missions) RETURNS void
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
BEGIN
  IF p_mission.default_assignee_id IS NOT NULL THEN
    PERFORM crm.check_assignee(p_mission.workspace_id, p_mission.default_assignee_id);
  END IF;
END $$;

-- An active member of the workspace (and of its organization) whose roles there include crm.read.
CREATE FUNCTION kesto.may_receive_leads(p_workspace_id uuid, p_user_id uuid) RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT EXISTS (SELECT 1 FROM public.workspace_members wm
                   JOIN public.workspaces w ON w.id = wm.workspace_id
                   JOIN public.organization_members om ON om.organization_id = w.organization_id
                     AND om.user_id = wm.user_id AND om.status = 'active'
                   JOIN public.role_permissions rp ON rp.role_key = wm.role_key AND rp.permission_key = 'crm.read'
                  WHERE wm.workspace_id = p_workspace_id AND wm.user_id = p_user_id AND wm.status = 'active')
$$;

-- Takes a candidate over as a company with a lead (and the mission's follow-up task); used by
-- accepting and by runs that create leads themselves. Answers the lead's id.
CREATE OR REPLACE FUNCTION kesto.take_over(p_candidate public.kesto_candidates, p_actor uuid, p_now timestamptz) RETURNS uuid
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
  -- An assignee who lost the right to read leads since the mission was saved gets none.
  v_assignee := CASE WHEN m.default_assignee_id IS NOT NULL AND kesto.may_receive_leads(m.workspace_id, m.default_assignee_id)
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

DROP FUNCTION kesto.is_active_member(uuid, uuid);

CALL rivo_meta.finalize();

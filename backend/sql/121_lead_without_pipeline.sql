-- A lead in a workspace that has no active default pipeline yet is created without pipeline and
-- stage instead of being refused: the first lead of a new workspace must not wait for an
-- administrator. Such a lead shows "–" as its stage and takes a stage of the pipeline created later
-- (move_lead_stage places a lead without pipeline in any stage of its workspace).
CREATE OR REPLACE FUNCTION public.create_lead(p_workspace_id uuid, p_company_id uuid DEFAULT NULL,
                                              p_primary_contact_id uuid DEFAULT NULL, p_priority text DEFAULT NULL,
                                              p_source_type text DEFAULT NULL) RETURNS uuid
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_priority text := coalesce(upper(crm.clean(p_priority)), 'MEDIUM');
  v_stage public.pipeline_stages;
  v_lead public.leads;
  v_company text;
BEGIN
  PERFORM crm.require_workspace(p_workspace_id, 'crm.write');
  IF v_priority NOT IN ('LOW', 'MEDIUM', 'HIGH', 'URGENT') THEN
    RAISE EXCEPTION 'invalid_priority';
  END IF;
  PERFORM crm.check_company(p_workspace_id, p_company_id);
  PERFORM crm.check_contact(p_workspace_id, p_primary_contact_id);
  -- The first open stage of the default pipeline; none leaves v_stage's fields null.
  SELECT s.* INTO v_stage
    FROM public.pipelines p JOIN public.pipeline_stages s ON s.pipeline_id = p.id
   WHERE p.workspace_id = p_workspace_id AND p.is_default AND p.is_active AND NOT s.is_won AND NOT s.is_lost
   ORDER BY s.position LIMIT 1;
  INSERT INTO public.leads (workspace_id, company_id, primary_contact_id, pipeline_id, pipeline_stage_id, priority,
                            source_type, created_by)
  VALUES (p_workspace_id, p_company_id, p_primary_contact_id, v_stage.pipeline_id, v_stage.id, v_priority,
          coalesce(crm.source_type(p_source_type), 'manual'), auth.uid())
  RETURNING * INTO v_lead;
  SELECT name INTO v_company FROM public.companies WHERE id = p_company_id;
  PERFORM crm.add_activity(v_lead, 'LEAD_CREATED', 'Lead erstellt',
                           CASE WHEN v_company IS NULL THEN 'Lead angelegt' ELSE 'Lead für ' || v_company || ' angelegt' END);
  IF p_primary_contact_id IS NOT NULL THEN
    PERFORM crm.add_activity(v_lead, 'CONTACT_LINKED', 'Kontakt verknüpft',
                             (SELECT full_name FROM public.contacts WHERE id = p_primary_contact_id));
  END IF;
  RETURN v_lead.id;
END $$;

-- A lead goes only to someone who may read it: the assignee holds crm.read in the lead's workspace.
-- Otherwise the assignment's notification would tell a member the company name of a lead they may
-- not open.
CREATE OR REPLACE FUNCTION crm.check_assignee(p_workspace_id uuid, p_user_id uuid) RETURNS void
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
  v_roles text[];
BEGIN
  SELECT array_agg(wm.role_key) INTO v_roles
    FROM public.workspace_members wm
    JOIN public.workspaces w ON w.id = wm.workspace_id
    JOIN public.organization_members om ON om.organization_id = w.organization_id
     AND om.user_id = wm.user_id AND om.status = 'active'
   WHERE wm.workspace_id = p_workspace_id AND wm.user_id = p_user_id AND wm.status = 'active';
  IF p_user_id IS NULL OR v_roles IS NULL THEN
    RAISE EXCEPTION 'assignee_not_workspace_member';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM public.role_permissions
                  WHERE role_key = ANY (v_roles) AND permission_key = 'crm.read') THEN
    RAISE EXCEPTION 'assignee_without_crm_access';
  END IF;
END $$;

CALL rivo_meta.finalize();

-- The CRM's read policies ask for the caller's workspaces once per statement instead of once per
-- row: a list of a thousand leads or the change feed's row checks would otherwise run the
-- permission lookup for every row. Who may read what stays as before (crm.read in the row's
-- workspace; documents only while not deleted).

-- The workspaces in which the caller's active roles grant the permission key.
CREATE FUNCTION rivo_meta.workspaces_granting(p_key text) RETURNS uuid[]
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
  SELECT coalesce(array_agg(DISTINCT wm.workspace_id), '{}')
    FROM public.workspace_members wm
    JOIN public.role_permissions rp ON rp.role_key = wm.role_key
    JOIN public.workspaces w ON w.id = wm.workspace_id
    JOIN public.organization_members om ON om.organization_id = w.organization_id
      AND om.user_id = wm.user_id AND om.status = 'active'
   WHERE wm.user_id = auth.uid() AND wm.status = 'active' AND rp.permission_key = p_key
$$;
ALTER FUNCTION rivo_meta.workspaces_granting(text) OWNER TO rivo_definer;
REVOKE ALL ON FUNCTION rivo_meta.workspaces_granting(text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION rivo_meta.workspaces_granting(text) TO authenticated;

-- The sub-select is evaluated once per statement (an init plan); the array test per row is cheap.
DO $$
DECLARE
  t text;
BEGIN
  FOREACH t IN ARRAY ARRAY['companies', 'contacts', 'pipelines', 'pipeline_stages', 'leads', 'lead_activities'] LOOP
    EXECUTE format('ALTER POLICY workspace_read ON public.%I USING '
                   '(workspace_id = ANY ((SELECT rivo_meta.workspaces_granting(%L))::uuid[]))', t, 'crm.read');
  END LOOP;
END $$;
ALTER POLICY workspace_read ON public.documents
  USING (deleted_at IS NULL AND workspace_id = ANY ((SELECT rivo_meta.workspaces_granting('crm.read'))::uuid[]));

CALL rivo_meta.finalize();

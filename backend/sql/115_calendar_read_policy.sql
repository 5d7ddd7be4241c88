-- The week read asks for the caller's workspaces once per statement instead of once per row, as the
-- CRM's reads do (016_crm_read_policies.sql): a crowded week would otherwise run the permission
-- lookup for each of its hundreds of events. Who may read stays as before (calendar.read in the
-- event's workspace).
ALTER POLICY workspace_read ON public.calendar_events
  USING (workspace_id = ANY ((SELECT rivo_meta.workspaces_granting('calendar.read'))::uuid[]));

CALL rivo_meta.finalize();

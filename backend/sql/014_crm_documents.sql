-- Documents: files that already lie in object storage ("capture-uploads"), registered for a lead,
-- a company and/or an appointment of the workspace. Only the uploader's own folder of that
-- workspace may be registered or its documents removed (the storage path rule), and the file must
-- exist. A document of a lead leaves an entry in the lead's timeline.
CREATE FUNCTION public.register_document(p_workspace_id uuid, p_storage_path text, p_file_name text,
                                         p_mime_type text, p_size_bytes bigint DEFAULT NULL,
                                         p_lead_id uuid DEFAULT NULL, p_company_id uuid DEFAULT NULL,
                                         p_calendar_event_id uuid DEFAULT NULL, p_summary text DEFAULT NULL)
RETURNS uuid
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_lead public.leads;
  v_event_workspace uuid;
  v_id uuid;
BEGIN
  PERFORM crm.require_workspace(p_workspace_id, 'crm.write');
  IF split_part(coalesce(p_storage_path, ''), '/', 1) <> p_workspace_id::text
     OR NOT public.storage_path_allowed(p_storage_path, 'register') THEN
    RAISE EXCEPTION 'storage_path_not_allowed';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM storage.objects WHERE bucket_id = 'capture-uploads' AND name = p_storage_path) THEN
    RAISE EXCEPTION 'storage_object_not_found';
  END IF;
  IF crm.clean(p_file_name) IS NULL THEN
    RAISE EXCEPTION 'file_name_required';
  END IF;
  IF p_size_bytes < 0 THEN
    RAISE EXCEPTION 'invalid_size';
  END IF;
  IF p_lead_id IS NOT NULL THEN
    SELECT * INTO v_lead FROM public.leads WHERE id = p_lead_id AND deleted_at IS NULL;
    IF NOT FOUND OR NOT public.has_permission(v_lead.workspace_id, 'crm.read') THEN
      RAISE EXCEPTION 'lead_not_found';
    END IF;
    IF v_lead.workspace_id <> p_workspace_id THEN
      RAISE EXCEPTION 'lead_workspace_mismatch';
    END IF;
  END IF;
  PERFORM crm.check_company(p_workspace_id, p_company_id);
  IF p_calendar_event_id IS NOT NULL THEN
    -- The calendar's table comes with a later migration; until then no appointment exists.
    IF to_regclass('public.calendar_events') IS NOT NULL THEN
      EXECUTE 'SELECT workspace_id FROM public.calendar_events WHERE id = $1' INTO v_event_workspace USING p_calendar_event_id;
    END IF;
    IF v_event_workspace IS NULL OR NOT public.has_permission(v_event_workspace, 'calendar.read') THEN
      RAISE EXCEPTION 'calendar_event_not_found';
    END IF;
    IF v_event_workspace <> p_workspace_id THEN
      RAISE EXCEPTION 'calendar_event_workspace_mismatch';
    END IF;
  END IF;
  INSERT INTO public.documents (workspace_id, lead_id, company_id, calendar_event_id, storage_path, file_name,
                                mime_type, size_bytes, summary, created_by)
  VALUES (p_workspace_id, p_lead_id, p_company_id, p_calendar_event_id, p_storage_path, crm.clean(p_file_name),
          coalesce(crm.clean(p_mime_type), 'application/octet-stream'), p_size_bytes, crm.clean(p_summary), auth.uid())
  RETURNING id INTO v_id;
  IF p_lead_id IS NOT NULL THEN
    PERFORM crm.add_activity(v_lead, 'DOCUMENT_ADDED', crm.clean(p_file_name), crm.clean(p_summary));
  END IF;
  RETURN v_id;
END $$;

-- Undoes a registration: the document is no longer readable. The stored file stays (its removal is
-- the uploader's own storage request). Removing twice is no error.
CREATE FUNCTION public.soft_delete_document(p_document_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v public.documents;
BEGIN
  PERFORM crm.caller();
  SELECT * INTO v FROM public.documents WHERE id = p_document_id FOR UPDATE;
  PERFORM crm.require_row(FOUND, v.workspace_id, true, 'crm.write', 'document_not_found');
  IF NOT public.storage_path_allowed(v.storage_path, 'register') THEN
    RAISE EXCEPTION 'storage_path_not_allowed';
  END IF;
  UPDATE public.documents SET deleted_at = coalesce(deleted_at, now()) WHERE id = p_document_id;
END $$;

CALL rivo_meta.finalize();

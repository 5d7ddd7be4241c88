-- A task or an appointment links only live records, like a contact, a lead and a document do: a
-- company, contact or lead that was deleted is refused with the code of an unknown one
-- ("company_not_found", "contact_not_found", "lead_not_found"), whichever function is asked. Until
-- now create_task and create_calendar_event checked only the workspace, so a deleted lead or company
-- (a capture's link read a moment before its deletion) was linked without a word.
--
-- Unknown, deleted and unreadable ids answer alike; a readable record of another workspace answers
-- "*_workspace_mismatch" (the CRM functions' rule, crm.check_company). A lead brings its company
-- along only while that company lives. Accepting an e-mail suggestion links what of its context
-- still lives, instead of failing over a record deleted since the mail came.

-- The lead's workspace rule (as crm.check_company); answers the lead's company if that lives.
CREATE FUNCTION crm.check_lead(p_workspace_id uuid, p_lead_id uuid) RETURNS uuid
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
  v_workspace uuid;
  v_company uuid;
BEGIN
  IF p_lead_id IS NULL THEN
    RETURN NULL;
  END IF;
  SELECT l.workspace_id, co.id INTO v_workspace, v_company
    FROM public.leads l LEFT JOIN public.companies co ON co.id = l.company_id AND co.deleted_at IS NULL
   WHERE l.id = p_lead_id AND l.deleted_at IS NULL;
  IF NOT FOUND OR NOT public.has_permission(v_workspace, 'crm.read') THEN
    RAISE EXCEPTION 'lead_not_found';
  END IF;
  IF v_workspace <> p_workspace_id THEN
    RAISE EXCEPTION 'lead_workspace_mismatch';
  END IF;
  RETURN v_company;
END $$;

-- Creates a task and returns its id. Without a priority it is MEDIUM, without an owner the caller.
-- A linked company or lead must be a live one of the workspace that the caller may read.
CREATE OR REPLACE FUNCTION public.create_task(p_workspace_id uuid, p_title text, p_description text DEFAULT NULL,
                                              p_due_at timestamptz DEFAULT NULL, p_priority text DEFAULT NULL,
                                              p_company_id uuid DEFAULT NULL, p_lead_id uuid DEFAULT NULL,
                                              p_primary_owner_id uuid DEFAULT NULL) RETURNS uuid
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_uid uuid := auth.uid();
  v_owner uuid := coalesce(p_primary_owner_id, auth.uid());
  v_priority text := coalesce(upper(btrim(p_priority)), 'MEDIUM');
  v_company uuid;
  v_id uuid;
BEGIN
  IF v_uid IS NULL THEN
    RAISE EXCEPTION 'not_authenticated';
  END IF;
  IF p_workspace_id IS NULL OR NOT public.has_permission(p_workspace_id, 'tasks.write') THEN
    RAISE EXCEPTION 'permission_denied';
  END IF;
  IF coalesce(btrim(p_title), '') = '' THEN
    RAISE EXCEPTION 'title_required';
  END IF;
  IF v_priority NOT IN ('LOW', 'MEDIUM', 'HIGH', 'URGENT') THEN
    RAISE EXCEPTION 'invalid_priority';
  END IF;
  PERFORM crm.check_company(p_workspace_id, p_company_id);
  -- Both checked: coalesce would not call the second when the first is given.
  v_company := crm.check_lead(p_workspace_id, p_lead_id);
  v_company := coalesce(p_company_id, v_company);
  PERFORM public.check_task_owner(p_workspace_id, v_owner);

  INSERT INTO public.tasks (workspace_id, title, description, due_at, priority, company_id, lead_id,
                            primary_owner_id, created_by)
  VALUES (p_workspace_id, btrim(p_title), nullif(btrim(p_description), ''), p_due_at, v_priority, v_company,
          p_lead_id, v_owner, v_uid)
  RETURNING id INTO v_id;
  RETURN v_id;
END $$;

-- Creates an event and returns its id. Company, contact and lead must be live ones of the workspace
-- that the caller may read; a lead without a company given brings its own company along.
CREATE OR REPLACE FUNCTION public.create_calendar_event(p_workspace_id uuid, p_title text, p_start_at timestamptz,
                                                        p_end_at timestamptz, p_description text DEFAULT NULL,
                                                        p_location text DEFAULT NULL, p_meeting_url text DEFAULT NULL,
                                                        p_company_id uuid DEFAULT NULL, p_contact_id uuid DEFAULT NULL,
                                                        p_lead_id uuid DEFAULT NULL) RETURNS uuid
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_uid uuid := auth.uid();
  v_company uuid;
  v_id uuid;
BEGIN
  IF v_uid IS NULL THEN
    RAISE EXCEPTION 'not_authenticated';
  END IF;
  IF p_workspace_id IS NULL OR NOT public.has_permission(p_workspace_id, 'calendar.write') THEN
    RAISE EXCEPTION 'permission_denied';
  END IF;
  IF coalesce(btrim(p_title), '') = '' THEN
    RAISE EXCEPTION 'title_required';
  END IF;
  PERFORM public.check_calendar_time_range(p_start_at, p_end_at);
  PERFORM crm.check_company(p_workspace_id, p_company_id);
  PERFORM crm.check_contact(p_workspace_id, p_contact_id);
  -- Both checked: coalesce would not call the second when the first is given.
  v_company := crm.check_lead(p_workspace_id, p_lead_id);
  v_company := coalesce(p_company_id, v_company);

  INSERT INTO public.calendar_events (workspace_id, title, description, start_at, end_at, location, meeting_url,
                                      company_id, contact_id, lead_id, created_by)
  VALUES (p_workspace_id, btrim(p_title), nullif(btrim(p_description), ''), p_start_at, p_end_at,
          nullif(btrim(p_location), ''), nullif(btrim(p_meeting_url), ''), v_company, p_contact_id, p_lead_id, v_uid)
  RETURNING id INTO v_id;
  RETURN v_id;
END $$;

-- A document for a lead: the lead's rule above (its message and codes as before).
CREATE OR REPLACE FUNCTION public.register_document(p_workspace_id uuid, p_storage_path text, p_file_name text,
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
  PERFORM crm.check_lead(p_workspace_id, p_lead_id);
  SELECT * INTO v_lead FROM public.leads WHERE id = p_lead_id;
  PERFORM crm.check_company(p_workspace_id, p_company_id);
  IF p_calendar_event_id IS NOT NULL THEN
    SELECT workspace_id INTO v_event_workspace FROM public.calendar_events WHERE id = p_calendar_event_id;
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

-- The links of a suggestion that still live (a record deleted since the mail came is left out).
CREATE FUNCTION mail_private.live_links(p_suggestion public.email_suggestions)
RETURNS TABLE (company_id uuid, contact_id uuid, lead_id uuid)
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT (SELECT id FROM public.companies WHERE id = p_suggestion.company_id AND deleted_at IS NULL),
         (SELECT id FROM public.contacts WHERE id = p_suggestion.contact_id AND deleted_at IS NULL),
         (SELECT id FROM public.leads WHERE id = p_suggestion.lead_id AND deleted_at IS NULL)
$$;

-- A task made from a mail: linked to the conversation through its metadata.
CREATE OR REPLACE FUNCTION mail_private.create_task_from_suggestion(p_suggestion public.email_suggestions,
                                                                    p_title text, p_due_at timestamptz,
                                                                    p_owner uuid, p_created_by uuid)
RETURNS uuid
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
  v_links record;
  v_id uuid;
BEGIN
  SELECT * INTO v_links FROM mail_private.live_links(p_suggestion);
  INSERT INTO public.tasks (workspace_id, title, description, due_at, priority, primary_owner_id, company_id,
                            contact_id, lead_id, metadata, created_by)
  VALUES (p_suggestion.workspace_id, p_title, coalesce(p_suggestion.summary, p_suggestion.description), p_due_at,
          'MEDIUM', p_owner, v_links.company_id, v_links.contact_id, v_links.lead_id,
          jsonb_build_object('source', 'email', 'email_thread_id', p_suggestion.thread_id,
                             'email_suggestion_id', p_suggestion.id),
          p_created_by)
  RETURNING id INTO v_id;
  RETURN v_id;
END $$;

-- Accepting an appointment works through the calendar's own function, with its permission checks.
CREATE OR REPLACE FUNCTION mail_private.create_event_from_suggestion(p_suggestion public.email_suggestions,
                                                                     p_title text, p_start_at timestamptz)
RETURNS uuid
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
  v_start timestamptz := coalesce(p_start_at, p_suggestion.start_at);
  v_links record;
BEGIN
  IF v_start IS NULL THEN
    RAISE EXCEPTION 'start_required';
  END IF;
  SELECT * INTO v_links FROM mail_private.live_links(p_suggestion);
  RETURN public.create_calendar_event(
    p_suggestion.workspace_id, p_title, v_start,
    v_start + coalesce(p_suggestion.end_at - p_suggestion.start_at, interval '1 hour'),
    coalesce(p_suggestion.description, p_suggestion.summary), NULL, NULL,
    v_links.company_id, v_links.contact_id, v_links.lead_id);
END $$;

CALL rivo_meta.finalize();

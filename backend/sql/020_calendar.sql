-- Appointments of a workspace, their three write functions and their change feed.
CREATE TABLE public.calendar_events (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  workspace_id uuid NOT NULL REFERENCES public.workspaces ON DELETE CASCADE,
  title text NOT NULL CHECK (btrim(title) <> ''),
  description text,
  start_at timestamptz NOT NULL,
  end_at timestamptz NOT NULL,
  all_day boolean NOT NULL DEFAULT false,
  location text,
  meeting_url text,
  status text NOT NULL DEFAULT 'CONFIRMED' CHECK (status IN ('CONFIRMED', 'TENTATIVE', 'CANCELLED')),
  visibility text NOT NULL DEFAULT 'workspace',
  company_id uuid REFERENCES public.companies ON DELETE SET NULL,
  contact_id uuid REFERENCES public.contacts ON DELETE SET NULL,
  lead_id uuid REFERENCES public.leads ON DELETE SET NULL,
  created_by uuid REFERENCES public.profiles ON DELETE SET NULL,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now(),
  deleted_at timestamptz,
  CONSTRAINT calendar_events_time_range CHECK (end_at >= start_at)
);
-- The week read: events of one workspace that overlap a range, by start.
CREATE INDEX calendar_events_week_idx ON public.calendar_events (workspace_id, start_at, end_at)
  WHERE deleted_at IS NULL AND status <> 'CANCELLED';

CALL rivo_meta.add_workspace_read_policy('public.calendar_events', 'calendar.read');

-- Documents may belong to an appointment; the CRM's table came first.
ALTER TABLE public.documents
  DROP CONSTRAINT IF EXISTS documents_calendar_event_id_fkey,
  ADD CONSTRAINT documents_calendar_event_id_fkey FOREIGN KEY (calendar_event_id)
    REFERENCES public.calendar_events ON DELETE SET NULL;

-- The event's workspace once the caller is signed in and holds `p_key` there. An event the caller may
-- not see, or one that was deleted, reads as missing.
CREATE FUNCTION public.calendar_event_workspace_for(p_event_id uuid, p_key text) RETURNS uuid
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_workspace uuid;
BEGIN
  IF auth.uid() IS NULL THEN
    RAISE EXCEPTION 'not_authenticated';
  END IF;
  SELECT workspace_id INTO v_workspace FROM public.calendar_events WHERE id = p_event_id AND deleted_at IS NULL;
  IF v_workspace IS NULL OR NOT public.has_permission(v_workspace, 'calendar.read') THEN
    RAISE EXCEPTION 'event_not_found';
  END IF;
  IF NOT public.has_permission(v_workspace, p_key) THEN
    RAISE EXCEPTION 'permission_denied';
  END IF;
  RETURN v_workspace;
END $$;

CREATE FUNCTION public.check_calendar_time_range(p_start_at timestamptz, p_end_at timestamptz) RETURNS void
LANGUAGE plpgsql IMMUTABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
  IF p_start_at IS NULL OR p_end_at IS NULL OR p_end_at < p_start_at THEN
    RAISE EXCEPTION 'invalid_time_range';
  END IF;
END $$;

-- Creates an event and returns its id. Company, contact and lead must belong to the same workspace;
-- a lead without a company given brings its own company along.
CREATE FUNCTION public.create_calendar_event(p_workspace_id uuid, p_title text, p_start_at timestamptz,
                                             p_end_at timestamptz, p_description text DEFAULT NULL,
                                             p_location text DEFAULT NULL, p_meeting_url text DEFAULT NULL,
                                             p_company_id uuid DEFAULT NULL, p_contact_id uuid DEFAULT NULL,
                                             p_lead_id uuid DEFAULT NULL) RETURNS uuid
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_uid uuid := auth.uid();
  v_company uuid := p_company_id;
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
  IF p_company_id IS NOT NULL AND NOT EXISTS (
       SELECT 1 FROM public.companies WHERE id = p_company_id AND workspace_id = p_workspace_id) THEN
    RAISE EXCEPTION 'company_workspace_mismatch';
  END IF;
  IF p_contact_id IS NOT NULL AND NOT EXISTS (
       SELECT 1 FROM public.contacts WHERE id = p_contact_id AND workspace_id = p_workspace_id) THEN
    RAISE EXCEPTION 'contact_workspace_mismatch';
  END IF;
  IF p_lead_id IS NOT NULL THEN
    SELECT coalesce(v_company, company_id) INTO v_company FROM public.leads
     WHERE id = p_lead_id AND workspace_id = p_workspace_id;
    IF NOT FOUND THEN
      RAISE EXCEPTION 'lead_workspace_mismatch';
    END IF;
  END IF;

  INSERT INTO public.calendar_events (workspace_id, title, description, start_at, end_at, location, meeting_url,
                                      company_id, contact_id, lead_id, created_by)
  VALUES (p_workspace_id, btrim(p_title), nullif(btrim(p_description), ''), p_start_at, p_end_at,
          nullif(btrim(p_location), ''), nullif(btrim(p_meeting_url), ''), v_company, p_contact_id, p_lead_id, v_uid)
  RETURNING id INTO v_id;
  RETURN v_id;
END $$;

-- Changes the given fields; a null leaves a field as it is, an empty text clears it. The resulting
-- times must still form a range.
CREATE FUNCTION public.update_calendar_event(p_event_id uuid, p_title text DEFAULT NULL,
                                             p_description text DEFAULT NULL, p_start_at timestamptz DEFAULT NULL,
                                             p_end_at timestamptz DEFAULT NULL, p_location text DEFAULT NULL,
                                             p_meeting_url text DEFAULT NULL) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_start timestamptz;
  v_end timestamptz;
BEGIN
  PERFORM public.calendar_event_workspace_for(p_event_id, 'calendar.write');
  IF p_title IS NOT NULL AND btrim(p_title) = '' THEN
    RAISE EXCEPTION 'title_required';
  END IF;
  SELECT coalesce(p_start_at, start_at), coalesce(p_end_at, end_at) INTO v_start, v_end
    FROM public.calendar_events WHERE id = p_event_id FOR UPDATE;
  PERFORM public.check_calendar_time_range(v_start, v_end);
  UPDATE public.calendar_events
     SET title = coalesce(btrim(p_title), title),
         description = CASE WHEN p_description IS NULL THEN description ELSE nullif(btrim(p_description), '') END,
         start_at = v_start,
         end_at = v_end,
         location = CASE WHEN p_location IS NULL THEN location ELSE nullif(btrim(p_location), '') END,
         meeting_url = CASE WHEN p_meeting_url IS NULL THEN meeting_url ELSE nullif(btrim(p_meeting_url), '') END,
         updated_at = now()
   WHERE id = p_event_id;
END $$;

-- Marks the event cancelled; with p_delete it is also marked deleted, so it leaves every read but the
-- one by id (an undo of a just-created event).
CREATE FUNCTION public.cancel_calendar_event(p_event_id uuid, p_delete boolean DEFAULT false) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
  PERFORM public.calendar_event_workspace_for(p_event_id, 'calendar.write');
  UPDATE public.calendar_events
     SET status = 'CANCELLED',
         deleted_at = CASE WHEN coalesce(p_delete, false) THEN coalesce(deleted_at, now()) ELSE deleted_at END,
         updated_at = now()
   WHERE id = p_event_id;
END $$;

CALL rivo_meta.enable_change_feed('public.calendar_events');
CALL rivo_meta.finalize();

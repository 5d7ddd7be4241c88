-- Helpers of the CRM functions (schema crm, run only by the functions' owner, rivo_definer). They
-- raise the CRM's error codes as bare messages, which the page translates.

-- The signed-in caller.
CREATE FUNCTION crm.caller() RETURNS uuid
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
  v_uid uuid := auth.uid();
BEGIN
  IF v_uid IS NULL THEN
    RAISE EXCEPTION 'not_authenticated';
  END IF;
  RETURN v_uid;
END $$;

-- The caller holds `p_key` in the workspace. An unknown or inactive workspace is not found, one of
-- another organization does not belong to the caller's, and in the own organization the roles decide.
CREATE FUNCTION crm.require_workspace(p_workspace_id uuid, p_key text) RETURNS void
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
  v_org uuid;
  v_active boolean;
BEGIN
  PERFORM crm.caller();
  SELECT organization_id, is_active INTO v_org, v_active FROM public.workspaces WHERE id = p_workspace_id;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'workspace_not_found';
  END IF;
  IF NOT public.is_org_member(v_org) THEN
    RAISE EXCEPTION 'organization_workspace_mismatch';
  END IF;
  IF NOT v_active THEN
    RAISE EXCEPTION 'workspace_not_found';
  END IF;
  IF NOT public.has_permission(p_workspace_id, p_key) THEN
    RAISE EXCEPTION 'permission_denied';
  END IF;
END $$;

-- Rows a function works on, locked for the change. A row the caller may not read is missing, so
-- ids of other workspaces reveal nothing; a readable row needs `p_key` in its workspace. Deleted
-- rows count as missing unless `p_deleted_ok`.

-- The checks of such a row: `p_missing` unless it was found, is readable and `p_usable`.
CREATE FUNCTION crm.require_row(p_found boolean, p_workspace_id uuid, p_usable boolean, p_key text, p_missing text)
RETURNS void
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
BEGIN
  IF NOT p_found OR NOT public.has_permission(p_workspace_id, 'crm.read') OR NOT p_usable THEN
    RAISE EXCEPTION '%', p_missing;
  END IF;
  IF NOT public.has_permission(p_workspace_id, p_key) THEN
    RAISE EXCEPTION 'permission_denied';
  END IF;
END $$;

CREATE FUNCTION crm.lead_for(p_lead_id uuid, p_key text, p_deleted_ok boolean DEFAULT false) RETURNS public.leads
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
  v public.leads;
BEGIN
  PERFORM crm.caller();
  SELECT * INTO v FROM public.leads WHERE id = p_lead_id FOR UPDATE;
  PERFORM crm.require_row(FOUND, v.workspace_id, v.deleted_at IS NULL OR p_deleted_ok, p_key, 'lead_not_found');
  RETURN v;
END $$;

CREATE FUNCTION crm.company_for(p_company_id uuid, p_key text, p_deleted_ok boolean DEFAULT false)
RETURNS public.companies
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
  v public.companies;
BEGIN
  PERFORM crm.caller();
  SELECT * INTO v FROM public.companies WHERE id = p_company_id FOR UPDATE;
  PERFORM crm.require_row(FOUND, v.workspace_id, v.deleted_at IS NULL OR p_deleted_ok, p_key, 'company_not_found');
  RETURN v;
END $$;

CREATE FUNCTION crm.contact_for(p_contact_id uuid, p_key text, p_deleted_ok boolean DEFAULT false)
RETURNS public.contacts
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
  v public.contacts;
BEGIN
  PERFORM crm.caller();
  SELECT * INTO v FROM public.contacts WHERE id = p_contact_id FOR UPDATE;
  PERFORM crm.require_row(FOUND, v.workspace_id, v.deleted_at IS NULL OR p_deleted_ok, p_key, 'contact_not_found');
  RETURN v;
END $$;

-- A note of a lead's timeline the caller may change; other entries never change.
CREATE FUNCTION crm.note_for(p_activity_id uuid) RETURNS public.lead_activities
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
  v public.lead_activities;
BEGIN
  PERFORM crm.caller();
  SELECT * INTO v FROM public.lead_activities WHERE id = p_activity_id FOR UPDATE;
  PERFORM crm.require_row(FOUND, v.workspace_id, true, 'crm.write', 'note_not_found');
  IF v.activity_type <> 'NOTE' THEN
    RAISE EXCEPTION 'lead_activities_immutable';
  END IF;
  RETURN v;
END $$;

-- Rows that another row of `p_workspace_id` refers to: live, readable and in that workspace.
CREATE FUNCTION crm.check_company(p_workspace_id uuid, p_company_id uuid) RETURNS void
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
  v_workspace uuid;
BEGIN
  IF p_company_id IS NULL THEN
    RETURN;
  END IF;
  SELECT workspace_id INTO v_workspace FROM public.companies WHERE id = p_company_id AND deleted_at IS NULL;
  IF NOT FOUND OR NOT public.has_permission(v_workspace, 'crm.read') THEN
    RAISE EXCEPTION 'company_not_found';
  END IF;
  IF v_workspace <> p_workspace_id THEN
    RAISE EXCEPTION 'company_workspace_mismatch';
  END IF;
END $$;

-- A contact for a lead: in the lead's workspace, and if it belongs to a company, that company too.
CREATE FUNCTION crm.check_contact(p_workspace_id uuid, p_contact_id uuid) RETURNS void
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
  v_workspace uuid;
  v_company_workspace uuid;
BEGIN
  IF p_contact_id IS NULL THEN
    RETURN;
  END IF;
  SELECT ct.workspace_id, co.workspace_id INTO v_workspace, v_company_workspace
    FROM public.contacts ct LEFT JOIN public.companies co ON co.id = ct.company_id
   WHERE ct.id = p_contact_id AND ct.deleted_at IS NULL;
  IF NOT FOUND OR NOT public.has_permission(v_workspace, 'crm.read') THEN
    RAISE EXCEPTION 'contact_not_found';
  END IF;
  IF v_workspace <> p_workspace_id THEN
    RAISE EXCEPTION 'contact_workspace_mismatch';
  END IF;
  IF v_company_workspace IS NOT NULL AND v_company_workspace <> p_workspace_id THEN
    RAISE EXCEPTION 'contact_company_workspace_mismatch';
  END IF;
END $$;

-- An active member of the workspace (and of its organization) may own a lead.
CREATE FUNCTION crm.check_assignee(p_workspace_id uuid, p_user_id uuid) RETURNS void
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
BEGIN
  IF p_user_id IS NULL OR NOT EXISTS (
       SELECT 1 FROM public.workspace_members wm
         JOIN public.workspaces w ON w.id = wm.workspace_id
         JOIN public.organization_members om ON om.organization_id = w.organization_id
          AND om.user_id = wm.user_id AND om.status = 'active'
        WHERE wm.workspace_id = p_workspace_id AND wm.user_id = p_user_id AND wm.status = 'active') THEN
    RAISE EXCEPTION 'assignee_not_workspace_member';
  END IF;
END $$;

-- A source code as stored: lower case, or null when none is given.
CREATE FUNCTION crm.source_type(p_source_type text) RETURNS text
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog AS $$
DECLARE
  v text := nullif(lower(btrim(p_source_type)), '');
BEGIN
  IF v IS NOT NULL AND NOT v = ANY (crm.source_types()) THEN
    RAISE EXCEPTION 'invalid_source_type';
  END IF;
  RETURN v;
END $$;

-- A trimmed text, null when empty.
CREATE FUNCTION crm.clean(p_text text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT nullif(btrim(p_text), '')
$$;

-- An update's value for a text field: null keeps the old value, an empty text clears it.
CREATE FUNCTION crm.changed(p_new text, p_old text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN p_new IS NULL THEN p_old ELSE nullif(btrim(p_new), '') END
$$;

-- The host of a web address, for comparing websites: "https://www.FC-Nord.de/kontakt" and
-- "fc-nord.de" give "fc-nord.de".
CREATE FUNCTION crm.website_host(p_website text) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
  SELECT nullif(regexp_replace(regexp_replace(regexp_replace(regexp_replace(regexp_replace(
           lower(btrim(coalesce(p_website, ''))),
           '^[a-z][a-z0-9+.-]*://', ''),  -- scheme
           '^[^/?#@]*@', ''),             -- user information
           '[/?#].*$', ''),               -- path, query, fragment
           ':[0-9]*$|\.$', ''),           -- port, a trailing dot
           '^www\.', ''), '')
$$;

-- A name for comparing: lower case, runs of blanks as one.
CREATE FUNCTION crm.name_key(p_name text) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
  SELECT lower(btrim(regexp_replace(coalesce(p_name, ''), '\s+', ' ', 'g')))
$$;

-- Who a user is in timeline texts.
CREATE FUNCTION crm.person_name(p_user_id uuid) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT coalesce((SELECT coalesce(nullif(btrim(full_name), ''), email) FROM public.profiles WHERE id = p_user_id), '–')
$$;

-- One entry of a lead's timeline, written by the caller. Entries of one change get the moment they
-- are written, so that they keep the order in which they happened.
CREATE FUNCTION crm.add_activity(p_lead public.leads, p_type text, p_title text, p_description text)
RETURNS uuid
LANGUAGE sql SET search_path = pg_catalog AS $$
  INSERT INTO public.lead_activities (workspace_id, lead_id, activity_type, title, description, occurred_at, created_by)
  VALUES (p_lead.workspace_id, p_lead.id, p_type, p_title, p_description, clock_timestamp(), auth.uid())
  RETURNING id
$$;

-- A change of one value as the timeline writes it: "old → new", "–" for none.
CREATE FUNCTION crm.transition(p_old text, p_new text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT coalesce(p_old, '–') || ' → ' || coalesce(p_new, '–')
$$;

-- A date as the timeline writes it (Berlin time, day.month.year).
CREATE FUNCTION crm.date_text(p_at timestamptz) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT to_char(p_at AT TIME ZONE 'Europe/Berlin', 'DD.MM.YYYY')
$$;

-- Moves a lead into a stage of its pipeline (or, without a pipeline, of the stage's) and keeps
-- status and stage in agreement: a won stage makes the lead WON, a lost stage LOST, and leaving a
-- won or lost stage for an open one makes a closed lead ACTIVE again. Writes the timeline entries.
CREATE FUNCTION crm.place_lead(p_lead public.leads, p_stage public.pipeline_stages) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
  v_old_stage text;
  v_status text := p_lead.status;
  v_reopen uuid := p_lead.reopen_stage_id;
  v_was_closed boolean;
BEGIN
  SELECT name, is_won OR is_lost INTO v_old_stage, v_was_closed FROM public.pipeline_stages WHERE id = p_lead.pipeline_stage_id;
  IF p_stage.is_won THEN
    v_status := 'WON';
  ELSIF p_stage.is_lost THEN
    v_status := 'LOST';
  ELSIF v_status IN ('WON', 'LOST') THEN
    v_status := 'ACTIVE';
  END IF;
  IF p_stage.is_won OR p_stage.is_lost THEN
    IF NOT coalesce(v_was_closed, false) THEN
      v_reopen := p_lead.pipeline_stage_id;
    END IF;
  ELSE
    v_reopen := NULL;
  END IF;
  UPDATE public.leads
     SET pipeline_id = p_stage.pipeline_id, pipeline_stage_id = p_stage.id, status = v_status,
         status_reason = CASE WHEN v_status = p_lead.status THEN status_reason END,
         reopen_stage_id = v_reopen, updated_at = now()
   WHERE id = p_lead.id;
  PERFORM crm.add_activity(p_lead, 'STAGE_CHANGED', 'Stufe geändert', crm.transition(v_old_stage, p_stage.name));
  IF v_status <> p_lead.status THEN
    PERFORM crm.add_activity(p_lead, 'STATUS_CHANGED', 'Status geändert', crm.transition(p_lead.status, v_status));
  END IF;
END $$;

-- The default sales pipeline's stages: English names, which the page's label table translates.
CREATE FUNCTION crm.default_stages() RETURNS TABLE (name text, stage_key text, "position" integer, is_won boolean, is_lost boolean)
LANGUAGE sql IMMUTABLE AS $$
  VALUES ('New', 'new', 1, false, false),
         ('Researched', 'researched', 2, false, false),
         ('Ready for contact', 'ready for contact', 3, false, false),
         ('Contacted', 'contacted', 4, false, false),
         ('Meeting scheduled', 'meeting scheduled', 5, false, false),
         ('Proposal sent', 'proposal sent', 6, false, false),
         ('Negotiation', 'negotiation', 7, false, false),
         ('Won', 'won', 8, true, false),
         ('Lost', 'lost', 9, false, true)
$$;

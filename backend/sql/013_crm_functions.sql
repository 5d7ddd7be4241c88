-- The CRM's writes and checks, called by the page as database functions. Each checks the caller's
-- right in the workspace of the row it touches (crm.read, crm.write, crm.assign, settings.manage)
-- and that every row it links lies in that workspace, and raises the bare error code as its message.
-- A parameter the page may leave out has an SQL default. Lead changes leave timeline entries in the
-- text forms the page translates ("ACTIVE → WON", "New → Contacted", "null → 12500.00").

---------------------------------------------------------------------------------------------------
-- Companies

CREATE FUNCTION public.create_company(p_workspace_id uuid, p_name text, p_website text DEFAULT NULL,
                                      p_city text DEFAULT NULL, p_company_type text DEFAULT NULL,
                                      p_source_type text DEFAULT NULL) RETURNS uuid
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_id uuid;
BEGIN
  PERFORM crm.require_workspace(p_workspace_id, 'crm.write');
  IF crm.clean(p_name) IS NULL THEN
    RAISE EXCEPTION 'name_required';
  END IF;
  INSERT INTO public.companies (workspace_id, name, website, city, company_type, source_type, created_by)
  VALUES (p_workspace_id, crm.clean(p_name), crm.clean(p_website), crm.clean(p_city), crm.clean(p_company_type),
          crm.source_type(p_source_type), auth.uid())
  RETURNING id INTO v_id;
  RETURN v_id;
END $$;

-- Companies of the workspace that may be the one about to be created, each once with its best
-- match, best first: the same website host (DOMAIN_EXACT), the same name in the same city
-- (NAME_CITY_EXACT), or a similar name (NAME_SIMILAR, by trigram similarity).
CREATE FUNCTION public.check_company_duplicates(p_workspace_id uuid, p_name text, p_website text DEFAULT NULL,
                                                p_city text DEFAULT NULL)
RETURNS TABLE (candidate_company_id uuid, candidate_name text, match_type text, confidence double precision)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_host text := crm.website_host(p_website);
  v_name text := crm.name_key(p_name);
  v_city text := crm.name_key(p_city);
BEGIN
  PERFORM crm.require_workspace(p_workspace_id, 'crm.read');
  IF v_name = '' AND v_host IS NULL THEN
    RAISE EXCEPTION 'name_required';
  END IF;
  RETURN QUERY
  SELECT m.id, m.name, m.match_type, m.confidence
    FROM (SELECT DISTINCT ON (c.id) c.id, c.name, x.match_type, x.confidence
            FROM public.companies c
           CROSS JOIN LATERAL (VALUES
             ('DOMAIN_EXACT', 1.0::double precision,
              v_host IS NOT NULL AND crm.website_host(c.website) = v_host),
             ('NAME_CITY_EXACT', 0.95::double precision,
              v_name <> '' AND crm.name_key(c.name) = v_name AND crm.name_key(c.city) = v_city),
             ('NAME_SIMILAR', least(0.9, round(extensions.similarity(crm.name_key(c.name), v_name)::numeric, 2))::double precision,
              v_name <> '' AND extensions.similarity(crm.name_key(c.name), v_name) >= 0.45)
           ) AS x(match_type, confidence, hit)
           WHERE c.workspace_id = p_workspace_id AND c.deleted_at IS NULL AND x.hit
           ORDER BY c.id, x.confidence DESC) m
   ORDER BY m.confidence DESC, m.name, m.id
   LIMIT 10;
END $$;

-- Name and the other texts: null keeps a field, an empty text clears it (the name cannot be cleared).
-- The company's live leads note the change in their timelines.
CREATE FUNCTION public.update_company(p_company_id uuid, p_name text DEFAULT NULL, p_website text DEFAULT NULL,
                                      p_city text DEFAULT NULL, p_company_type text DEFAULT NULL,
                                      p_league text DEFAULT NULL) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_old public.companies := crm.company_for(p_company_id, 'crm.write');
  v_new public.companies;
  v_fields text[];
  v_lead public.leads;
BEGIN
  IF p_name IS NOT NULL AND crm.clean(p_name) IS NULL THEN
    RAISE EXCEPTION 'name_required';
  END IF;
  UPDATE public.companies
     SET name = coalesce(crm.clean(p_name), name), website = crm.changed(p_website, website),
         city = crm.changed(p_city, city), company_type = crm.changed(p_company_type, company_type),
         league = crm.changed(p_league, league), updated_at = now()
   WHERE id = p_company_id
  RETURNING * INTO v_new;
  v_fields := array_remove(ARRAY[
    CASE WHEN v_new.name IS DISTINCT FROM v_old.name THEN 'Name' END,
    CASE WHEN v_new.website IS DISTINCT FROM v_old.website THEN 'Website' END,
    CASE WHEN v_new.city IS DISTINCT FROM v_old.city THEN 'Ort' END,
    CASE WHEN v_new.company_type IS DISTINCT FROM v_old.company_type THEN 'Typ' END,
    CASE WHEN v_new.league IS DISTINCT FROM v_old.league THEN 'Liga' END], NULL);
  IF cardinality(v_fields) > 0 THEN
    FOR v_lead IN SELECT * FROM public.leads WHERE company_id = p_company_id AND deleted_at IS NULL LOOP
      PERFORM crm.add_activity(v_lead, 'COMPANY_UPDATED', 'Unternehmen geändert',
                               v_new.name || ': ' || array_to_string(v_fields, ', '));
    END LOOP;
  END IF;
END $$;

-- Refused while the company has an active or paused lead; deleting twice is no error.
CREATE FUNCTION public.soft_delete_company(p_company_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
  PERFORM crm.company_for(p_company_id, 'crm.write', true);
  IF EXISTS (SELECT 1 FROM public.leads WHERE company_id = p_company_id AND deleted_at IS NULL
                                          AND status IN ('ACTIVE', 'ON_HOLD')) THEN
    RAISE EXCEPTION 'company_has_active_leads';
  END IF;
  UPDATE public.companies SET deleted_at = coalesce(deleted_at, now()), updated_at = now() WHERE id = p_company_id;
END $$;

---------------------------------------------------------------------------------------------------
-- Contacts

-- Without first and last name, they are taken from the full name: the last word is the last name,
-- the words before it the first name ("Jana Jensen", "Anna Maria Schulz"); a name that is an e-mail
-- address or a single word is not split into both.
CREATE FUNCTION public.create_contact(p_workspace_id uuid, p_full_name text, p_company_id uuid DEFAULT NULL,
                                      p_first_name text DEFAULT NULL, p_last_name text DEFAULT NULL,
                                      p_job_title text DEFAULT NULL, p_business_email text DEFAULT NULL,
                                      p_business_phone text DEFAULT NULL, p_is_decision_maker boolean DEFAULT false,
                                      p_source_type text DEFAULT NULL) RETURNS uuid
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_first text := crm.clean(p_first_name);
  v_last text := crm.clean(p_last_name);
  v_full text := crm.clean(regexp_replace(coalesce(p_full_name, ''), '\s+', ' ', 'g'));
  v_id uuid;
BEGIN
  PERFORM crm.require_workspace(p_workspace_id, 'crm.write');
  IF v_full IS NULL THEN
    v_full := crm.clean(concat_ws(' ', v_first, v_last));
  END IF;
  IF v_full IS NULL THEN
    RAISE EXCEPTION 'name_required';
  END IF;
  IF v_first IS NULL AND v_last IS NULL AND position('@' IN v_full) = 0 THEN
    IF position(' ' IN v_full) > 0 THEN
      v_first := regexp_replace(v_full, ' [^ ]+$', '');
      v_last := substring(v_full FROM '[^ ]+$');
    ELSE
      v_first := v_full;
    END IF;
  END IF;
  PERFORM crm.check_company(p_workspace_id, p_company_id);
  INSERT INTO public.contacts (workspace_id, company_id, full_name, first_name, last_name, job_title, business_email,
                               business_phone, is_decision_maker, source_type, created_by)
  VALUES (p_workspace_id, p_company_id, v_full, v_first, v_last, crm.clean(p_job_title), crm.clean(p_business_email),
          crm.clean(p_business_phone), coalesce(p_is_decision_maker, false), crm.source_type(p_source_type), auth.uid())
  RETURNING id INTO v_id;
  RETURN v_id;
END $$;

-- Live contacts of the workspace with the same e-mail address, in any letter case.
CREATE FUNCTION public.check_contact_duplicates(p_workspace_id uuid, p_business_email text)
RETURNS TABLE (candidate_contact_id uuid, candidate_name text, match_type text, confidence double precision)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
  PERFORM crm.require_workspace(p_workspace_id, 'crm.read');
  RETURN QUERY
  SELECT c.id, c.full_name, 'EMAIL_EXACT'::text, 1.0::double precision
    FROM public.contacts c
   WHERE c.workspace_id = p_workspace_id AND c.deleted_at IS NULL AND crm.clean(p_business_email) IS NOT NULL
     AND lower(c.business_email) = lower(crm.clean(p_business_email))
   ORDER BY c.full_name, c.id
   LIMIT 10;
END $$;

-- First and last name, position, e-mail, phone and the decision-maker mark: null keeps a field, an
-- empty text clears it. The full name follows first and last name whenever either is sent.
CREATE FUNCTION public.update_contact(p_contact_id uuid, p_first_name text DEFAULT NULL, p_last_name text DEFAULT NULL,
                                      p_job_title text DEFAULT NULL, p_business_email text DEFAULT NULL,
                                      p_business_phone text DEFAULT NULL, p_is_decision_maker boolean DEFAULT NULL)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v public.contacts := crm.contact_for(p_contact_id, 'crm.write');
  v_first text := crm.changed(p_first_name, v.first_name);
  v_last text := crm.changed(p_last_name, v.last_name);
  v_full text := v.full_name;
BEGIN
  IF p_first_name IS NOT NULL OR p_last_name IS NOT NULL THEN
    v_full := crm.clean(concat_ws(' ', v_first, v_last));
    IF v_full IS NULL THEN
      RAISE EXCEPTION 'name_required';
    END IF;
  END IF;
  UPDATE public.contacts
     SET first_name = v_first, last_name = v_last, full_name = v_full,
         job_title = crm.changed(p_job_title, job_title),
         business_email = crm.changed(p_business_email, business_email),
         business_phone = crm.changed(p_business_phone, business_phone),
         is_decision_maker = coalesce(p_is_decision_maker, is_decision_maker), updated_at = now()
   WHERE id = p_contact_id;
END $$;

CREATE FUNCTION public.soft_delete_contact(p_contact_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
  PERFORM crm.contact_for(p_contact_id, 'crm.write', true);
  UPDATE public.contacts SET deleted_at = coalesce(deleted_at, now()), updated_at = now() WHERE id = p_contact_id;
END $$;

---------------------------------------------------------------------------------------------------
-- Pipelines

-- The workspace's default sales pipeline: the existing one, or a new one with the stages of
-- crm.default_stages(). Asking twice (or at once from two sessions) gives the same pipeline.
CREATE FUNCTION public.create_default_sales_pipeline(p_workspace_id uuid) RETURNS uuid
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_id uuid;
BEGIN
  PERFORM crm.require_workspace(p_workspace_id, 'settings.manage');
  INSERT INTO public.pipelines (workspace_id, name, is_default, is_active, created_by)
  VALUES (p_workspace_id, 'Vertriebspipeline', true, true, auth.uid())
  ON CONFLICT (workspace_id) WHERE is_default AND is_active DO NOTHING
  RETURNING id INTO v_id;
  IF v_id IS NULL THEN
    SELECT id INTO v_id FROM public.pipelines WHERE workspace_id = p_workspace_id AND is_default AND is_active;
    RETURN v_id;
  END IF;
  INSERT INTO public.pipeline_stages (pipeline_id, workspace_id, name, stage_key, position, is_won, is_lost)
  SELECT v_id, p_workspace_id, s.name, s.stage_key, s.position, s.is_won, s.is_lost FROM crm.default_stages() s;
  RETURN v_id;
END $$;

---------------------------------------------------------------------------------------------------
-- Leads

-- A new lead in the first open stage of the workspace's default pipeline (none: stage_not_found),
-- priority MEDIUM and source "manual" unless given, nobody assigned.
CREATE FUNCTION public.create_lead(p_workspace_id uuid, p_company_id uuid DEFAULT NULL,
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
  SELECT s.* INTO v_stage
    FROM public.pipelines p JOIN public.pipeline_stages s ON s.pipeline_id = p.id
   WHERE p.workspace_id = p_workspace_id AND p.is_default AND p.is_active AND NOT s.is_won AND NOT s.is_lost
   ORDER BY s.position LIMIT 1;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'stage_not_found';
  END IF;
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

-- Taking a lead oneself needs crm.write, giving it to someone else crm.assign; the new owner is an
-- active member of the lead's workspace.
CREATE FUNCTION public.assign_lead(p_lead_id uuid, p_user_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v public.leads := crm.lead_for(p_lead_id, CASE WHEN p_user_id = auth.uid() THEN 'crm.write' ELSE 'crm.assign' END);
BEGIN
  PERFORM crm.check_assignee(v.workspace_id, p_user_id);
  IF v.assigned_to IS NOT DISTINCT FROM p_user_id THEN
    RETURN;
  END IF;
  UPDATE public.leads SET assigned_to = p_user_id, updated_at = now() WHERE id = p_lead_id;
  PERFORM crm.add_activity(v, 'ASSIGNEE_CHANGED', 'Zuständigkeit geändert',
                           crm.transition(CASE WHEN v.assigned_to IS NOT NULL THEN crm.person_name(v.assigned_to) END,
                                          crm.person_name(p_user_id)));
END $$;

-- Into a stage of the lead's pipeline; a won or lost stage sets the status to match, and leaving
-- one for an open stage makes the lead ACTIVE again (crm.place_lead).
CREATE FUNCTION public.move_lead_stage(p_lead_id uuid, p_pipeline_stage_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v public.leads := crm.lead_for(p_lead_id, 'crm.write');
  v_stage public.pipeline_stages;
BEGIN
  SELECT * INTO v_stage FROM public.pipeline_stages WHERE id = p_pipeline_stage_id;
  IF NOT FOUND OR NOT public.has_permission(v_stage.workspace_id, 'crm.read') THEN
    RAISE EXCEPTION 'stage_not_found';
  END IF;
  IF v.pipeline_id IS NULL AND v_stage.workspace_id <> v.workspace_id THEN
    RAISE EXCEPTION 'pipeline_workspace_mismatch';
  END IF;
  IF v.pipeline_id IS NOT NULL AND v_stage.pipeline_id <> v.pipeline_id THEN
    RAISE EXCEPTION 'stage_pipeline_mismatch';
  END IF;
  IF v.pipeline_stage_id IS NOT DISTINCT FROM v_stage.id THEN
    RETURN;
  END IF;
  PERFORM crm.place_lead(v, v_stage);
END $$;

-- A whole score from 0 to 100 with its reason; the components are kept as given.
CREATE FUNCTION public.set_lead_score(p_lead_id uuid, p_score numeric, p_reason text DEFAULT NULL,
                                      p_components jsonb DEFAULT NULL) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v public.leads := crm.lead_for(p_lead_id, 'crm.write');
BEGIN
  IF p_score IS NULL OR p_score <> trunc(p_score) OR p_score NOT BETWEEN 0 AND 100 THEN
    RAISE EXCEPTION 'score_out_of_range';
  END IF;
  UPDATE public.leads
     SET score = p_score::integer, score_reason = crm.clean(p_reason), score_components = p_components, updated_at = now()
   WHERE id = p_lead_id;
  PERFORM crm.add_activity(v, 'SCORE_CHANGED', 'Score geändert',
                           crm.transition(v.score::text, p_score::integer::text)
                             || coalesce(': ' || crm.clean(p_reason), ''));
END $$;

-- The next step and its date (none for an undated step); an empty step removes both.
CREATE FUNCTION public.set_lead_next_action(p_lead_id uuid, p_next_action text, p_next_action_at timestamptz DEFAULT NULL)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v public.leads := crm.lead_for(p_lead_id, 'crm.write');
  v_action text := crm.clean(p_next_action);
  v_at timestamptz := CASE WHEN crm.clean(p_next_action) IS NOT NULL THEN p_next_action_at END;
BEGIN
  IF v.next_action IS NOT DISTINCT FROM v_action AND v.next_action_at IS NOT DISTINCT FROM v_at THEN
    RETURN;
  END IF;
  UPDATE public.leads SET next_action = v_action, next_action_at = v_at, updated_at = now() WHERE id = p_lead_id;
  PERFORM crm.add_activity(v, 'LEAD_UPDATED', 'Nächster Schritt',
                           CASE WHEN v_action IS NULL THEN 'Nächster Schritt entfernt'
                                ELSE 'Nächster Schritt: ' || v_action || coalesce(' (fällig am ' || crm.date_text(v_at) || ')', '')
                           END);
END $$;

-- The expected value in euros (cents at most), or null to clear it.
CREATE FUNCTION public.set_lead_value(p_lead_id uuid, p_potential_value numeric DEFAULT NULL) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v public.leads := crm.lead_for(p_lead_id, 'crm.write');
  v_value numeric := round(p_potential_value, 2);
BEGIN
  IF v_value = 'NaN' OR v_value < 0 OR v_value >= 1000000000000 THEN
    RAISE EXCEPTION 'value_out_of_range';
  END IF;
  IF v.potential_value IS NOT DISTINCT FROM v_value THEN
    RETURN;
  END IF;
  UPDATE public.leads SET potential_value = v_value, updated_at = now() WHERE id = p_lead_id;
  PERFORM crm.add_activity(v, 'VALUE_CHANGED', 'Wert geändert',
                           coalesce(v.potential_value::text, 'null') || ' → ' || coalesce(v_value::text, 'null'));
END $$;

-- WON and LOST move the lead into its pipeline's won or lost stage; any other status takes a closed
-- lead back to the open stage it came from (else the first open stage). The reason is kept with the
-- status.
CREATE FUNCTION public.set_lead_status(p_lead_id uuid, p_status text, p_reason text DEFAULT NULL) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v public.leads := crm.lead_for(p_lead_id, 'crm.write');
  v_reason text := crm.clean(p_reason);
  v_stage public.pipeline_stages;
  v_closed boolean;
BEGIN
  IF p_status IS NULL OR p_status NOT IN ('ACTIVE', 'ON_HOLD', 'WON', 'LOST', 'DO_NOT_CONTACT') THEN
    RAISE EXCEPTION 'invalid_status';
  END IF;
  IF p_status = v.status THEN
    UPDATE public.leads SET status_reason = coalesce(v_reason, status_reason), updated_at = now() WHERE id = p_lead_id;
    RETURN;
  END IF;
  SELECT is_won OR is_lost INTO v_closed FROM public.pipeline_stages WHERE id = v.pipeline_stage_id;
  IF p_status IN ('WON', 'LOST') THEN
    SELECT * INTO v_stage FROM public.pipeline_stages
     WHERE pipeline_id = v.pipeline_id AND CASE WHEN p_status = 'WON' THEN is_won ELSE is_lost END
     ORDER BY position LIMIT 1;
  ELSIF coalesce(v_closed, false) THEN
    SELECT * INTO v_stage FROM public.pipeline_stages
     WHERE pipeline_id = v.pipeline_id AND NOT is_won AND NOT is_lost
     ORDER BY id = v.reopen_stage_id DESC, position LIMIT 1;
  END IF;
  UPDATE public.leads
     SET status = p_status, status_reason = v_reason,
         pipeline_stage_id = coalesce(v_stage.id, pipeline_stage_id),
         reopen_stage_id = CASE WHEN v_stage.id IS NULL THEN reopen_stage_id
                                WHEN p_status IN ('WON', 'LOST') THEN
                                  CASE WHEN coalesce(v_closed, false) THEN reopen_stage_id ELSE pipeline_stage_id END
                           END,
         updated_at = now()
   WHERE id = p_lead_id;
  PERFORM crm.add_activity(v, 'STATUS_CHANGED', 'Status geändert',
                           crm.transition(v.status, p_status) || coalesce(': ' || v_reason, ''));
  IF v_stage.id IS NOT NULL AND v_stage.id IS DISTINCT FROM v.pipeline_stage_id THEN
    PERFORM crm.add_activity(v, 'STAGE_CHANGED', 'Stufe geändert',
                             crm.transition((SELECT name FROM public.pipeline_stages WHERE id = v.pipeline_stage_id),
                                            v_stage.name));
  END IF;
END $$;

-- Leaves the lists; opened by id it stays readable. Deleting twice is no error.
CREATE FUNCTION public.soft_delete_lead(p_lead_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v public.leads := crm.lead_for(p_lead_id, 'crm.write', true);
BEGIN
  IF v.deleted_at IS NOT NULL THEN
    RETURN;
  END IF;
  UPDATE public.leads SET deleted_at = now(), updated_at = now() WHERE id = p_lead_id;
  PERFORM crm.add_activity(v, 'LEAD_UPDATED', 'Lead deaktiviert', 'Lead deaktiviert');
END $$;

---------------------------------------------------------------------------------------------------
-- Notes: timeline entries of the type NOTE, the only ones that may be edited or removed.

CREATE FUNCTION public.add_lead_note(p_lead_id uuid, p_note text, p_title text DEFAULT NULL) RETURNS uuid
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v public.leads := crm.lead_for(p_lead_id, 'crm.write');
BEGIN
  IF crm.clean(p_note) IS NULL THEN
    RAISE EXCEPTION 'note_required';
  END IF;
  RETURN crm.add_activity(v, 'NOTE', crm.clean(p_title), btrim(p_note));
END $$;

-- Title and text: null keeps a field; an empty title removes it, an empty text is refused.
CREATE FUNCTION public.update_lead_note(p_activity_id uuid, p_title text DEFAULT NULL, p_body text DEFAULT NULL)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v public.lead_activities := crm.note_for(p_activity_id);
BEGIN
  IF p_body IS NOT NULL AND crm.clean(p_body) IS NULL THEN
    RAISE EXCEPTION 'note_required';
  END IF;
  UPDATE public.lead_activities
     SET title = crm.changed(p_title, title), description = coalesce(btrim(p_body), description), updated_at = now()
   WHERE id = p_activity_id;
END $$;

CREATE FUNCTION public.delete_lead_note(p_activity_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
  PERFORM crm.note_for(p_activity_id);
  DELETE FROM public.lead_activities WHERE id = p_activity_id;
END $$;

CALL rivo_meta.finalize();

-- Notifications for what a colleague saves onto someone's lead: a note or a document written by a
-- signed-in user onto a lead that another member owns (as a quick capture's note and document
-- entries do) tells that owner, with who did it, and opens the lead. One's own leads, leads without
-- an owner and rows written without a signed-in user (demo data, the job runner) tell nobody.

-- A text of at most `p_limit` characters: longer ones end in "…".
CREATE FUNCTION notify_private.shortened(p_text text, p_limit integer) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
  SELECT CASE WHEN char_length(t) > p_limit THEN rtrim(left(t, p_limit - 1)) || '…' ELSE t END
    FROM (SELECT regexp_replace(btrim(p_text), '\s+', ' ', 'g') AS t) x
$$;

CREATE FUNCTION notify_private.lead_entry_added() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_lead public.leads;
  v_company text;
  v_about text;
BEGIN
  SELECT * INTO v_lead FROM public.leads WHERE id = NEW.lead_id;
  IF auth.uid() IS NULL OR v_lead.assigned_to IS NULL OR v_lead.assigned_to = auth.uid()
     OR v_lead.deleted_at IS NOT NULL THEN
    RETURN NULL;
  END IF;
  SELECT name INTO v_company FROM public.companies WHERE id = v_lead.company_id;
  v_about := CASE WHEN v_company IS NULL THEN 'deinem Lead' ELSE '„' || v_company || '“' END;
  INSERT INTO public.notifications (user_id, workspace_id, title, body, entity_type, entity_id)
  VALUES (v_lead.assigned_to, v_lead.workspace_id,
          CASE NEW.activity_type WHEN 'NOTE' THEN 'Neue Notiz zu deinem Lead' ELSE 'Neues Dokument zu deinem Lead' END,
          notify_private.actor_name(auth.uid())
            || CASE NEW.activity_type
                 WHEN 'NOTE' THEN ' hat zu ' || v_about || ' notiert: „'
                                  || notify_private.shortened(coalesce(NEW.title, NEW.description), 120) || '“.'
                 ELSE ' hat „' || notify_private.shortened(NEW.title, 120) || '“ zu ' || v_about || ' abgelegt.'
               END,
          'lead', v_lead.id);
  RETURN NULL;
END $$;

CREATE TRIGGER notify_lead_owner AFTER INSERT ON public.lead_activities
  FOR EACH ROW WHEN (NEW.activity_type IN ('NOTE', 'DOCUMENT_ADDED'))
  EXECUTE FUNCTION notify_private.lead_entry_added();

ALTER FUNCTION notify_private.shortened(text, integer) OWNER TO rivo_owner;
ALTER FUNCTION notify_private.lead_entry_added() OWNER TO rivo_definer;
REVOKE ALL ON FUNCTION notify_private.shortened(text, integer), notify_private.lead_entry_added() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION notify_private.shortened(text, integer), notify_private.lead_entry_added() TO rivo_definer;

CALL rivo_meta.finalize();

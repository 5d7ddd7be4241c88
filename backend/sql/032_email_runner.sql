-- The job runner's side: its login role (password set by scripts/backend at every start, never in
-- the repository) and the functions through which it reads due mailboxes, stores fetched mail with
-- its analysis, and sends queued mail. The role may call these functions and nothing else.
DO $$
BEGIN
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'rivo_jobs') THEN
    CREATE ROLE rivo_jobs LOGIN NOINHERIT;
  END IF;
END $$;
GRANT USAGE ON SCHEMA mail_private TO rivo_jobs;

-- Accepting an appointment or a note works through the calendar's and the CRM's own functions, with
-- their permission checks (calendar.write, crm.write in the suggestion's workspace).
CREATE FUNCTION mail_private.create_event_from_suggestion(p_suggestion public.email_suggestions, p_title text,
                                                          p_start_at timestamptz) RETURNS uuid
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
  v_start timestamptz := coalesce(p_start_at, p_suggestion.start_at);
BEGIN
  IF v_start IS NULL THEN
    RAISE EXCEPTION 'start_required';
  END IF;
  RETURN public.create_calendar_event(
    p_suggestion.workspace_id, p_title, v_start,
    v_start + coalesce(p_suggestion.end_at - p_suggestion.start_at, interval '1 hour'),
    coalesce(p_suggestion.description, p_suggestion.summary), NULL, NULL,
    p_suggestion.company_id, p_suggestion.contact_id, p_suggestion.lead_id);
END $$;

-- A note on the lead of the sender's company; until the CRM's notes exist the suggestion stays open.
CREATE FUNCTION mail_private.create_note_from_suggestion(p_suggestion public.email_suggestions, p_title text)
RETURNS uuid
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
BEGIN
  IF to_regprocedure('public.add_lead_note(uuid, text, text)') IS NULL THEN
    RAISE EXCEPTION 'suggestion_type_not_supported';
  END IF;
  IF p_suggestion.lead_id IS NULL THEN
    RAISE EXCEPTION 'lead_not_found';
  END IF;
  RETURN public.add_lead_note(p_suggestion.lead_id, coalesce(p_suggestion.description, p_suggestion.summary,
                                                            p_suggestion.title), p_title);
END $$;

-- Mailboxes to fetch: switched on, not disconnected, with a stored password. With p_requested_only,
-- only those connected (again) since their last fetch.
CREATE FUNCTION mail_private.accounts_to_fetch(p_requested_only boolean DEFAULT false)
RETURNS TABLE (account_id uuid, workspace_id uuid, email_address text, imap_host text, imap_port integer,
               username text, sealed_password text, signature text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
  SELECT a.id, a.workspace_id, a.email_address, a.imap_host, a.imap_port, a.username, s.sealed_password,
         coalesce(a.display_name, w.name) || E'\n' || o.name
    FROM public.email_accounts a
    JOIN public.workspaces w ON w.id = a.workspace_id
    JOIN public.organizations o ON o.id = w.organization_id
    JOIN mail_private.account_secrets s ON s.account_id = a.id
    JOIN mail_private.sync_state st ON st.account_id = a.id
   WHERE a.deleted_at IS NULL AND a.sync_enabled AND a.provider = 'imap'
     AND (NOT p_requested_only OR st.requested_at IS NOT NULL)
   ORDER BY a.created_at, a.id
$$;

-- Starts a fetch: records the server's UIDVALIDITY and answers the UID after which to continue (0
-- when the mailbox is new or was renumbered) and whether this is the mailbox's very first fetch.
CREATE FUNCTION mail_private.begin_fetch(p_account_id uuid, p_uid_validity bigint)
RETURNS TABLE (last_uid bigint, first_fetch boolean)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_state mail_private.sync_state;
BEGIN
  SELECT * INTO v_state FROM mail_private.sync_state s WHERE s.account_id = p_account_id FOR UPDATE;
  IF NOT FOUND THEN
    INSERT INTO mail_private.sync_state (account_id) VALUES (p_account_id) RETURNING * INTO v_state;
  END IF;
  IF v_state.uid_validity IS DISTINCT FROM p_uid_validity THEN
    UPDATE mail_private.sync_state s SET uid_validity = p_uid_validity, last_uid = 0, requested_at = NULL
     WHERE s.account_id = p_account_id;
    RETURN QUERY SELECT 0::bigint, v_state.uid_validity IS NULL;
    RETURN;
  END IF;
  UPDATE mail_private.sync_state s SET requested_at = NULL WHERE s.account_id = p_account_id;
  RETURN QUERY SELECT v_state.last_uid, false;
END $$;

-- Skips UIDs that need not be taken over (gone meanwhile, or older than the first fetch's window).
CREATE FUNCTION mail_private.skip_to_uid(p_account_id uuid, p_uid_validity bigint, p_uid bigint) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog AS $$
  UPDATE mail_private.sync_state SET last_uid = greatest(last_uid, p_uid)
   WHERE account_id = p_account_id AND uid_validity = p_uid_validity
$$;

-- Ends a fetch: "ok" with the time, or the error state with its code.
CREATE FUNCTION mail_private.finish_fetch(p_account_id uuid, p_now timestamptz, p_error_code text DEFAULT NULL)
RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog AS $$
  UPDATE public.email_accounts
     SET sync_status = CASE WHEN p_error_code IS NULL THEN 'ok' ELSE 'error' END,
         last_sync_at = CASE WHEN p_error_code IS NULL THEN p_now ELSE last_sync_at END,
         last_error_code = p_error_code,
         last_error_at = CASE WHEN p_error_code IS NULL THEN NULL ELSE p_now END,
         updated_at = now()
   WHERE id = p_account_id
$$;

-- Who the senders are in the mailbox's workspace: a contact with that address, its company and
-- that company's most promising open lead.
CREATE FUNCTION mail_private.sender_contexts(p_account_id uuid, p_addresses text[])
RETURNS TABLE (address text, contact_id uuid, contact_name text, company_id uuid, company_name text, lead_id uuid)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
  SELECT DISTINCT ON (a.address) a.address, c.id, c.full_name, co.id, co.name, l.id
    FROM unnest(p_addresses) AS a(address)
    JOIN public.email_accounts acc ON acc.id = p_account_id
    JOIN public.contacts c ON c.workspace_id = acc.workspace_id AND c.deleted_at IS NULL
                          AND lower(c.business_email) = lower(a.address)
    LEFT JOIN public.companies co ON co.id = c.company_id AND co.deleted_at IS NULL
    LEFT JOIN LATERAL (SELECT l.id FROM public.leads l
                        WHERE l.company_id = co.id AND l.deleted_at IS NULL
                        ORDER BY (l.status = 'ACTIVE') DESC, l.score DESC NULLS LAST, l.created_at DESC
                        LIMIT 1) l ON true
   ORDER BY a.address, c.created_at
$$;

-- Takes one fetched message over in one transaction: the conversation it belongs to (by Message-ID,
-- In-Reply-To and References within the mailbox), the message, the conversation's participants and
-- analysis, suggestions, the automatic task and a draft, and the new fetch position. A message seen
-- before (same Message-ID) only moves the position.
CREATE FUNCTION mail_private.store_inbound(p_account_id uuid, p_uid_validity bigint, p_uid bigint, p_mail jsonb)
RETURNS jsonb
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_account public.email_accounts;
  v_msgid text := p_mail ->> 'message_id';
  v_in_reply_to text := nullif(p_mail ->> 'in_reply_to', '');
  v_refs text[] := coalesce(ARRAY(SELECT jsonb_array_elements_text(coalesce(p_mail -> 'references', '[]'))), '{}');
  v_automatic boolean := coalesce((p_mail ->> 'automatic')::boolean, false);
  v_sent_at timestamptz := (p_mail ->> 'sent_at')::timestamptz;
  v_received_at timestamptz := (p_mail ->> 'received_at')::timestamptz;
  v_analysis jsonb := coalesce(p_mail -> 'analysis', '{}');
  v_context jsonb := coalesce(p_mail -> 'context', '{}');
  v_contact uuid;
  v_company uuid;
  v_lead uuid;
  v_thread uuid;
  v_message uuid;
  v_task uuid;
  v_s jsonb;
  v_suggestion public.email_suggestions;
  v_auto boolean;
  v_count integer := 0;
  v_own text;
  v_owner uuid;
BEGIN
  SELECT * INTO v_account FROM public.email_accounts WHERE id = p_account_id;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'email_account_not_found';
  END IF;
  IF v_msgid IS NULL OR v_msgid = '' THEN
    RAISE EXCEPTION 'message_id_required';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM mail_private.sync_state WHERE account_id = p_account_id
                                                         AND uid_validity = p_uid_validity) THEN
    RAISE EXCEPTION 'uid_validity_changed';
  END IF;
  UPDATE mail_private.sync_state SET last_uid = greatest(last_uid, p_uid) WHERE account_id = p_account_id;
  IF EXISTS (SELECT 1 FROM public.email_messages WHERE email_account_id = p_account_id
                                                   AND message_id_header = v_msgid) THEN
    RETURN jsonb_build_object('duplicate', true);
  END IF;
  v_own := lower(v_account.email_address);

  -- The context the runner looked up, only where it lies in this mailbox's workspace.
  SELECT id INTO v_contact FROM public.contacts
   WHERE id = (v_context ->> 'contact_id')::uuid AND workspace_id = v_account.workspace_id;
  SELECT id INTO v_company FROM public.companies
   WHERE id = (v_context ->> 'company_id')::uuid AND workspace_id = v_account.workspace_id;
  SELECT id INTO v_lead FROM public.leads
   WHERE id = (v_context ->> 'lead_id')::uuid AND workspace_id = v_account.workspace_id;
  -- A task made without asking belongs to whoever looks after the lead, else to whoever connected
  -- the mailbox, as long as they are still active members.
  SELECT u INTO v_owner FROM unnest(ARRAY[(SELECT assigned_to FROM public.leads WHERE id = v_lead),
                                          v_account.connected_by]) WITH ORDINALITY AS x(u, o)
   WHERE u IS NOT NULL AND EXISTS (
           SELECT 1 FROM public.workspace_members wm
            WHERE wm.workspace_id = v_account.workspace_id AND wm.user_id = u AND wm.status = 'active')
   ORDER BY o LIMIT 1;

  SELECT m.thread_id INTO v_thread FROM public.email_messages m
   WHERE m.email_account_id = p_account_id
     AND (m.message_id_header = ANY (v_refs) OR m.message_id_header = v_in_reply_to)
   ORDER BY m.sent_at DESC NULLS LAST LIMIT 1;
  IF v_thread IS NULL THEN
    -- An answer that came before the mail it answers.
    SELECT m.thread_id INTO v_thread FROM public.email_messages m
     WHERE m.email_account_id = p_account_id
       AND (m.in_reply_to = v_msgid OR m.reference_ids @> ARRAY[v_msgid])
     LIMIT 1;
  END IF;
  IF v_thread IS NULL THEN
    INSERT INTO public.email_threads (workspace_id, email_account_id, subject, is_automatic)
    VALUES (v_account.workspace_id, p_account_id, p_mail ->> 'subject', v_automatic)
    RETURNING id INTO v_thread;
  END IF;

  INSERT INTO public.email_messages (workspace_id, email_account_id, thread_id, direction, message_id_header,
                                     in_reply_to, reference_ids, sender_name, sender_email, to_addresses,
                                     cc_addresses, subject, snippet, body_text, sent_at, received_at,
                                     is_automatic, automatic_reason, imap_uid_validity, imap_uid)
  VALUES (v_account.workspace_id, p_account_id, v_thread, 'inbound', v_msgid, v_in_reply_to, v_refs,
          p_mail ->> 'sender_name', p_mail ->> 'sender_email', coalesce(p_mail -> 'to', '[]'),
          coalesce(p_mail -> 'cc', '[]'), p_mail ->> 'subject', p_mail ->> 'snippet', p_mail ->> 'body_text',
          v_sent_at, v_received_at, v_automatic, p_mail ->> 'automatic_reason', p_uid_validity, p_uid)
  RETURNING id INTO v_message;

  UPDATE public.email_threads t
     SET participant_addresses = (
           SELECT coalesce(jsonb_agg(a ORDER BY ord), '[]')
             FROM (SELECT a, min(ord) AS ord
                     FROM (SELECT lower(x) AS a, o AS ord
                             FROM jsonb_array_elements_text(t.participant_addresses) WITH ORDINALITY e(x, o)
                           UNION ALL
                           SELECT lower(x), 100000 + o
                             FROM jsonb_array_elements_text(coalesce(p_mail -> 'participants', '[]'))
                                  WITH ORDINALITY e(x, o)) all_addresses
                    WHERE a <> v_own AND a <> ''
                    GROUP BY a) unique_addresses),
         last_message_at = greatest(t.last_message_at, coalesce(v_sent_at, v_received_at)),
         message_count = t.message_count + 1,
         is_read = false,
         is_automatic = t.is_automatic AND v_automatic,
         ai_summary = CASE WHEN (NOT v_automatic OR t.ai_summary IS NULL) AND v_analysis ? 'summary'
                           THEN jsonb_build_object('summary', v_analysis ->> 'summary') ELSE t.ai_summary END,
         ai_classification = CASE WHEN (NOT v_automatic OR t.ai_classification IS NULL) AND v_analysis ? 'label'
                                  THEN jsonb_build_object('label', v_analysis ->> 'label',
                                                          'confidence', v_analysis -> 'label_confidence')
                                  ELSE t.ai_classification END,
         contact_id = coalesce(t.contact_id, v_contact),
         company_id = coalesce(t.company_id, v_company),
         lead_id = coalesce(t.lead_id, v_lead),
         updated_at = now()
   WHERE t.id = v_thread;

  FOR v_s IN SELECT value FROM jsonb_array_elements(coalesce(v_analysis -> 'suggestions', '[]')) LOOP
    -- A task is created on its own only for a known contact and when someone can own it.
    v_auto := coalesce((v_s ->> 'auto_create')::boolean, false) AND v_s ->> 'type' = 'task'
              AND v_contact IS NOT NULL AND v_owner IS NOT NULL;
    INSERT INTO public.email_suggestions (workspace_id, email_account_id, thread_id, message_id, status,
                                          suggestion_type, title, summary, description, subject, sender_name,
                                          sender_email, confidence, due_at, start_at, end_at, contact_id,
                                          company_id, lead_id)
    VALUES (v_account.workspace_id, p_account_id, v_thread, v_message,
            CASE WHEN v_auto THEN 'auto_created' ELSE 'open' END, v_s ->> 'type', v_s ->> 'title',
            v_analysis ->> 'summary', v_s ->> 'description', p_mail ->> 'subject', p_mail ->> 'sender_name',
            p_mail ->> 'sender_email', (v_s ->> 'confidence')::numeric, (v_s ->> 'due_at')::timestamptz,
            (v_s ->> 'start_at')::timestamptz, (v_s ->> 'end_at')::timestamptz, v_contact, v_company,
            v_lead)
    RETURNING * INTO v_suggestion;
    v_count := v_count + 1;
    IF v_auto THEN
      v_task := mail_private.create_task_from_suggestion(v_suggestion, v_suggestion.title, v_suggestion.due_at,
                                                         v_owner, NULL);
      UPDATE public.email_suggestions SET created_task_id = v_task WHERE id = v_suggestion.id;
      INSERT INTO public.notifications (user_id, workspace_id, title, body, entity_type, entity_id)
      VALUES (v_owner, v_account.workspace_id, 'Aufgabe aus E-Mail angelegt',
              v_suggestion.title, 'task', v_task);
    END IF;
  END LOOP;

  IF jsonb_typeof(v_analysis -> 'draft') = 'object'
     AND NOT EXISTS (SELECT 1 FROM public.email_drafts WHERE thread_id = v_thread AND status = 'pending_approval'
                                                         AND deleted_at IS NULL) THEN
    INSERT INTO public.email_drafts (workspace_id, email_account_id, thread_id, reply_to_message_id, subject,
                                     body_text, to_addresses, created_by_agent)
    VALUES (v_account.workspace_id, p_account_id, v_thread, v_message, v_analysis #>> '{draft,subject}',
            v_analysis #>> '{draft,body_text}', coalesce(v_analysis #> '{draft,to}', '[]'), true);
  END IF;

  RETURN jsonb_build_object('duplicate', false, 'message_id', v_message, 'thread_id', v_thread,
                            'suggestions', v_count);
END $$;

-- Hands out queued mail whose time has come. Each one is leased for 5 minutes (so a runner that
-- dies mid-send retries later) and counted as an attempt.
CREATE FUNCTION mail_private.claim_outgoing(p_now timestamptz, p_limit integer DEFAULT 20)
RETURNS TABLE (outbox_id uuid, message_id uuid, account_id uuid, from_address text, from_name text,
               username text, sealed_password text, to_addresses jsonb, subject text, body_text text,
               message_id_header text, in_reply_to text, reference_ids text[], sent_at timestamptz,
               attempts integer)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
  RETURN QUERY
  WITH due AS (
    SELECT o.id FROM mail_private.outbox o
     WHERE o.status = 'pending' AND o.next_attempt_at <= p_now
     ORDER BY o.next_attempt_at, o.created_at
     LIMIT p_limit
     FOR UPDATE SKIP LOCKED
  ), leased AS (
    UPDATE mail_private.outbox o SET attempts = o.attempts + 1, next_attempt_at = p_now + interval '5 minutes'
      FROM due WHERE o.id = due.id
    RETURNING o.id, o.message_id, o.account_id, o.attempts
  )
  SELECT l.id, m.id, a.id, a.email_address, coalesce(a.display_name, w.name), a.username, s.sealed_password,
         m.to_addresses, m.subject, m.body_text, m.message_id_header, m.in_reply_to, m.reference_ids, m.sent_at,
         l.attempts
    FROM leased l
    JOIN public.email_messages m ON m.id = l.message_id
    JOIN public.email_accounts a ON a.id = l.account_id
    JOIN public.workspaces w ON w.id = a.workspace_id
    LEFT JOIN mail_private.account_secrets s ON s.account_id = a.id;
END $$;

-- Records how a send went. A temporary failure is tried again later (1, 5, 15, 60 minutes) up to 5
-- attempts; a permanent one, or the last attempt, marks the message failed and tells the sender.
CREATE FUNCTION mail_private.finish_outgoing(p_outbox_id uuid, p_now timestamptz, p_error text DEFAULT NULL,
                                             p_permanent boolean DEFAULT false) RETURNS text
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_outbox mail_private.outbox;
  v_message public.email_messages;
BEGIN
  SELECT * INTO v_outbox FROM mail_private.outbox WHERE id = p_outbox_id FOR UPDATE;
  IF NOT FOUND OR v_outbox.status <> 'pending' THEN
    RETURN 'gone';
  END IF;
  IF p_error IS NULL THEN
    UPDATE mail_private.outbox SET status = 'sent', last_error = NULL WHERE id = p_outbox_id;
    UPDATE public.email_messages SET delivery_status = 'sent', delivery_error = NULL, sent_at = p_now
     WHERE id = v_outbox.message_id;
    RETURN 'sent';
  END IF;
  IF NOT p_permanent AND v_outbox.attempts < 5 THEN
    UPDATE mail_private.outbox
       SET last_error = p_error,
           next_attempt_at = p_now + (ARRAY[1, 5, 15, 60])[least(v_outbox.attempts, 4)] * interval '1 minute'
     WHERE id = p_outbox_id;
    RETURN 'retry';
  END IF;
  UPDATE mail_private.outbox SET status = 'failed', last_error = p_error WHERE id = p_outbox_id;
  UPDATE public.email_messages SET delivery_status = 'failed', delivery_error = p_error
   WHERE id = v_outbox.message_id
   RETURNING * INTO v_message;
  IF v_message.sent_by IS NOT NULL THEN
    INSERT INTO public.notifications (user_id, workspace_id, title, body, entity_type, entity_id)
    VALUES (v_message.sent_by, v_message.workspace_id, 'E-Mail konnte nicht gesendet werden',
            coalesce(nullif(v_message.subject, ''), '(kein Betreff)'), 'email_thread', v_message.thread_id);
  END IF;
  RETURN 'failed';
END $$;

-- Ownership and grants of the private schema's functions: the gateway's roles may call none of
-- them, the runner only those it needs.
DO $$
DECLARE
  r record;
BEGIN
  FOR r IN SELECT p.oid::regprocedure AS fn, p.prosecdef, p.proname FROM pg_proc p
           JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname = 'mail_private' LOOP
    EXECUTE format('ALTER ROUTINE %s OWNER TO %I', r.fn, CASE WHEN r.prosecdef THEN 'rivo_definer' ELSE 'rivo_owner' END);
    EXECUTE format('REVOKE ALL ON ROUTINE %s FROM PUBLIC', r.fn);
    EXECUTE format('GRANT EXECUTE ON ROUTINE %s TO rivo_definer', r.fn);
    IF r.prosecdef THEN
      EXECUTE format('GRANT EXECUTE ON ROUTINE %s TO rivo_jobs', r.fn);
    END IF;
  END LOOP;
END $$;

CALL rivo_meta.finalize();

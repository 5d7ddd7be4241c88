-- What the page calls for mailboxes, suggestions, drafts and sending. Every function checks the
-- caller's permission in the workspace of the row it touches; rows of workspaces the caller may not
-- read are reported as not found.

-- Helpers of the private schema, callable only by the function owner and the job runner.
CREATE FUNCTION mail_private.valid_address(p_address text) RETURNS boolean
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
  SELECT p_address IS NOT NULL AND octet_length(p_address) <= 254
     AND p_address ~ '^[A-Za-z0-9.!#$%&''*+/=?^_`{|}~-]{1,64}@[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)+$'
$$;

-- A host name, an IPv4 address or a bracketed IPv6 address; nothing that could carry a path, a
-- port, credentials or blanks into the address the runner builds.
CREATE FUNCTION mail_private.valid_host(p_host text) RETURNS boolean
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
  SELECT p_host IS NOT NULL AND octet_length(p_host) <= 253
     AND (p_host ~ '^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*\.?$'
          OR p_host ~ '^\[[0-9A-Fa-f:.]{2,45}\]$')
$$;

-- Names that mean this machine. The runner checks the address it actually connects to as well.
CREATE FUNCTION mail_private.is_loopback_host(p_host text) RETURNS boolean
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
  SELECT lower(rtrim(p_host, '.')) IN ('localhost', '[::1]', '[::]', '0.0.0.0')
      OR lower(rtrim(p_host, '.')) LIKE '%.localhost'
      OR p_host ~ '^(127|0)\.[0-9.]+$'
$$;

-- 993 (TLS from the start) and 143 (STARTTLS) anywhere; other ports only for loopback targets, and
-- loopback targets only where the instance allows them (test instances).
CREATE FUNCTION mail_private.check_imap_endpoint(p_host text, p_port numeric) RETURNS void
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
  v_loopback_allowed boolean := (SELECT allow_loopback FROM mail_private.settings);
BEGIN
  IF NOT mail_private.valid_host(p_host) THEN
    RAISE EXCEPTION 'invalid_host';
  END IF;
  IF p_port IS NULL OR p_port <> trunc(p_port) OR p_port NOT BETWEEN 1 AND 65535 THEN
    RAISE EXCEPTION 'port_not_allowed';
  END IF;
  IF mail_private.is_loopback_host(p_host) THEN
    IF NOT coalesce(v_loopback_allowed, false) THEN
      RAISE EXCEPTION 'host_not_allowed';
    END IF;
  ELSIF p_port NOT IN (993, 143) THEN
    RAISE EXCEPTION 'port_not_allowed';
  END IF;
END $$;

-- The account's workspace when the caller may see it and holds `p_key` there.
CREATE FUNCTION mail_private.account_workspace_for(p_account_id uuid, p_key text) RETURNS uuid
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
  v_workspace uuid;
BEGIN
  IF auth.uid() IS NULL THEN
    RAISE EXCEPTION 'not_authenticated';
  END IF;
  SELECT workspace_id INTO v_workspace FROM public.email_accounts WHERE id = p_account_id AND deleted_at IS NULL;
  IF v_workspace IS NULL OR NOT (public.has_permission(v_workspace, 'email.read')
                                 OR public.has_permission(v_workspace, 'settings.manage')) THEN
    RAISE EXCEPTION 'email_account_not_found';
  END IF;
  IF NOT public.has_permission(v_workspace, p_key) THEN
    RAISE EXCEPTION 'permission_denied';
  END IF;
  RETURN v_workspace;
END $$;

-- The suggestion, locked, when the caller may read its workspace's mail.
CREATE FUNCTION mail_private.suggestion_for(p_suggestion_id uuid) RETURNS public.email_suggestions
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
  v_row public.email_suggestions;
BEGIN
  IF auth.uid() IS NULL THEN
    RAISE EXCEPTION 'not_authenticated';
  END IF;
  SELECT * INTO v_row FROM public.email_suggestions WHERE id = p_suggestion_id FOR UPDATE;
  IF NOT FOUND OR NOT public.has_permission(v_row.workspace_id, 'email.read') THEN
    RAISE EXCEPTION 'suggestion_not_found';
  END IF;
  RETURN v_row;
END $$;

-- Records the caller's decision on a suggestion.
CREATE FUNCTION mail_private.decide_suggestion(p_suggestion_id uuid, p_status text) RETURNS void
LANGUAGE sql SET search_path = pg_catalog AS $$
  UPDATE public.email_suggestions
     SET status = p_status, decided_by = auth.uid(), decided_at = now(), updated_at = now()
   WHERE id = p_suggestion_id
$$;

-- Connects a shared mailbox to the workspace, or updates the one with this address. The password
-- arrives sealed by the gateway; a plain one is refused rather than stored.
CREATE FUNCTION public.connect_imap_mailbox(p_workspace_id uuid, p_email_address text, p_host text,
                                            p_port numeric, p_username text, p_password text)
RETURNS uuid
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_address text := btrim(coalesce(p_email_address, ''));
  v_host text := lower(btrim(coalesce(p_host, '')));
  v_username text := nullif(btrim(coalesce(p_username, '')), '');
  v_id uuid;
  v_old_host text;
  v_old_port integer;
BEGIN
  IF auth.uid() IS NULL THEN
    RAISE EXCEPTION 'not_authenticated';
  END IF;
  IF p_workspace_id IS NULL OR NOT EXISTS (SELECT 1 FROM public.workspaces WHERE id = p_workspace_id)
     OR NOT public.is_workspace_member(p_workspace_id) THEN
    RAISE EXCEPTION 'workspace_not_found';
  END IF;
  IF NOT public.has_permission(p_workspace_id, 'settings.manage') THEN
    RAISE EXCEPTION 'permission_denied';
  END IF;
  IF NOT mail_private.valid_address(v_address) THEN
    RAISE EXCEPTION 'invalid_email_address';
  END IF;
  PERFORM mail_private.check_imap_endpoint(v_host, p_port);
  IF v_username IS NOT NULL AND (v_username ~ '[[:cntrl:]]' OR char_length(v_username) > 320) THEN
    RAISE EXCEPTION 'invalid_username';
  END IF;
  IF p_password IS NULL OR p_password = '' THEN
    RAISE EXCEPTION 'password_required';
  END IF;
  -- A sealed password of about 1,000 characters.
  IF octet_length(p_password) > 1500 THEN
    RAISE EXCEPTION 'password_too_long';
  END IF;
  IF p_password NOT LIKE 'sealed:%' THEN
    RAISE EXCEPTION 'secret_storage_unavailable';
  END IF;

  SELECT id, imap_host, imap_port INTO v_id, v_old_host, v_old_port FROM public.email_accounts
   WHERE workspace_id = p_workspace_id AND lower(email_address) = lower(v_address) AND deleted_at IS NULL
   FOR UPDATE;
  IF v_id IS NULL THEN
    INSERT INTO public.email_accounts (workspace_id, provider, email_address, imap_host, imap_port, username,
                                       connected_by)
    VALUES (p_workspace_id, 'imap', v_address, v_host, p_port::integer, coalesce(v_username, v_address), auth.uid())
    RETURNING id INTO v_id;
    INSERT INTO mail_private.sync_state (account_id, requested_at) VALUES (v_id, now());
  ELSE
    UPDATE public.email_accounts
       SET imap_host = v_host, imap_port = p_port::integer, username = coalesce(v_username, v_address),
           email_address = v_address, sync_enabled = true, sync_status = 'pending', last_error_code = NULL,
           last_error_at = NULL, connected_by = auth.uid(), updated_at = now()
     WHERE id = v_id;
    -- Another server numbers its messages anew.
    UPDATE mail_private.sync_state
       SET requested_at = now(),
           uid_validity = CASE WHEN v_old_host = v_host AND v_old_port = p_port THEN uid_validity END,
           last_uid = CASE WHEN v_old_host = v_host AND v_old_port = p_port THEN last_uid ELSE 0 END
     WHERE account_id = v_id;
  END IF;
  INSERT INTO mail_private.account_secrets (account_id, sealed_password) VALUES (v_id, p_password)
  ON CONFLICT (account_id) DO UPDATE SET sealed_password = EXCLUDED.sealed_password, updated_at = now();
  PERFORM pg_notify('rivo_mail', 'fetch');
  RETURN v_id;
END $$;

-- Stops fetching and forgets the password; conversations and created tasks stay.
CREATE FUNCTION public.disconnect_imap_mailbox(p_email_account_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
  PERFORM mail_private.account_workspace_for(p_email_account_id, 'settings.manage');
  UPDATE public.email_accounts SET deleted_at = now(), sync_enabled = false, updated_at = now()
   WHERE id = p_email_account_id;
  DELETE FROM mail_private.account_secrets WHERE account_id = p_email_account_id;
  UPDATE mail_private.outbox SET status = 'failed', last_error = 'mailbox_disconnected'
   WHERE account_id = p_email_account_id AND status = 'pending';
  UPDATE public.email_messages m SET delivery_status = 'failed', delivery_error = 'mailbox_disconnected'
    FROM mail_private.outbox o
   WHERE o.message_id = m.id AND o.account_id = p_email_account_id AND m.delivery_status = 'queued';
END $$;

-- A task made from a mail: linked to the conversation through its metadata.
CREATE FUNCTION mail_private.create_task_from_suggestion(p_suggestion public.email_suggestions, p_title text,
                                                         p_due_at timestamptz, p_owner uuid, p_created_by uuid)
RETURNS uuid
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
  v_id uuid;
BEGIN
  INSERT INTO public.tasks (workspace_id, title, description, due_at, priority, primary_owner_id, company_id,
                            contact_id, lead_id, metadata, created_by)
  VALUES (p_suggestion.workspace_id, p_title, coalesce(p_suggestion.summary, p_suggestion.description), p_due_at,
          'MEDIUM', p_owner, p_suggestion.company_id, p_suggestion.contact_id, p_suggestion.lead_id,
          jsonb_build_object('source', 'email', 'email_thread_id', p_suggestion.thread_id,
                             'email_suggestion_id', p_suggestion.id),
          p_created_by)
  RETURNING id INTO v_id;
  RETURN v_id;
END $$;

-- Takes an open suggestion over: a task, an appointment or a note on the lead. Title, due time and
-- assignee override the suggestion's own where given. Returns the id of what was created.
CREATE FUNCTION public.accept_email_suggestion(p_suggestion_id uuid, p_title text DEFAULT NULL,
                                               p_due_at timestamptz DEFAULT NULL,
                                               p_assignee_id uuid DEFAULT NULL) RETURNS uuid
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_s public.email_suggestions := mail_private.suggestion_for(p_suggestion_id);
  v_title text := coalesce(nullif(btrim(p_title), ''), v_s.title);
  v_owner uuid := coalesce(p_assignee_id, auth.uid());
  v_id uuid;
BEGIN
  IF v_s.status <> 'open' THEN
    RAISE EXCEPTION 'suggestion_not_open';
  END IF;
  IF v_s.suggestion_type = 'task' THEN
    IF NOT public.has_permission(v_s.workspace_id, 'tasks.write') THEN
      RAISE EXCEPTION 'permission_denied';
    END IF;
    PERFORM public.check_task_owner(v_s.workspace_id, v_owner);
    v_id := mail_private.create_task_from_suggestion(v_s, v_title, coalesce(p_due_at, v_s.due_at), v_owner, auth.uid());
    UPDATE public.email_suggestions SET created_task_id = v_id WHERE id = v_s.id;
  ELSIF v_s.suggestion_type = 'event' THEN
    v_id := mail_private.create_event_from_suggestion(v_s, v_title, coalesce(p_due_at, v_s.start_at));
    UPDATE public.email_suggestions SET created_entity_id = v_id WHERE id = v_s.id;
  ELSE
    v_id := mail_private.create_note_from_suggestion(v_s, v_title);
    UPDATE public.email_suggestions SET created_entity_id = v_id WHERE id = v_s.id;
  END IF;
  PERFORM mail_private.decide_suggestion(v_s.id, 'accepted');
  RETURN v_id;
END $$;

CREATE FUNCTION public.dismiss_email_suggestion(p_suggestion_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_s public.email_suggestions := mail_private.suggestion_for(p_suggestion_id);
BEGIN
  IF v_s.status <> 'open' THEN
    RAISE EXCEPTION 'suggestion_not_open';
  END IF;
  PERFORM mail_private.decide_suggestion(v_s.id, 'dismissed');
END $$;

-- Removes the task the runner created on its own (soft deletion, as everywhere).
CREATE FUNCTION public.undo_email_auto_task(p_suggestion_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_s public.email_suggestions := mail_private.suggestion_for(p_suggestion_id);
BEGIN
  IF v_s.status <> 'auto_created' THEN
    RAISE EXCEPTION 'suggestion_not_auto_created';
  END IF;
  IF NOT public.has_permission(v_s.workspace_id, 'tasks.write') THEN
    RAISE EXCEPTION 'permission_denied';
  END IF;
  UPDATE public.tasks SET deleted_at = coalesce(deleted_at, now()), updated_at = now()
   WHERE id = v_s.created_task_id;
  PERFORM mail_private.decide_suggestion(v_s.id, 'undone');
END $$;

-- Discards a draft ("rejected"); a sent draft stays sent.
CREATE FUNCTION public.set_email_draft_status(p_draft_id uuid, p_status text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_draft public.email_drafts;
BEGIN
  IF auth.uid() IS NULL THEN
    RAISE EXCEPTION 'not_authenticated';
  END IF;
  SELECT * INTO v_draft FROM public.email_drafts WHERE id = p_draft_id AND deleted_at IS NULL FOR UPDATE;
  IF NOT FOUND OR NOT public.has_permission(v_draft.workspace_id, 'email.read') THEN
    RAISE EXCEPTION 'draft_not_found';
  END IF;
  IF NOT public.has_permission(v_draft.workspace_id, 'email.send') THEN
    RAISE EXCEPTION 'permission_denied';
  END IF;
  IF p_status IS DISTINCT FROM 'rejected' THEN
    RAISE EXCEPTION 'invalid_status';
  END IF;
  IF v_draft.status = 'sent' OR v_draft.sent_message_id IS NOT NULL THEN
    RAISE EXCEPTION 'draft_already_sent';
  END IF;
  UPDATE public.email_drafts SET status = 'rejected', decided_by = auth.uid(), updated_at = now()
   WHERE id = p_draft_id;
END $$;

-- Addresses of a JSON list, trimmed and lower-cased, each once; refuses anything but valid
-- address texts.
CREATE FUNCTION mail_private.recipient_list(p_to jsonb) RETURNS text[]
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog AS $$
DECLARE
  v_item jsonb;
  v_address text;
  v_out text[] := '{}';
BEGIN
  IF p_to IS NULL OR jsonb_typeof(p_to) <> 'array' OR jsonb_array_length(p_to) = 0 THEN
    RAISE EXCEPTION 'recipients_required';
  END IF;
  FOR v_item IN SELECT value FROM jsonb_array_elements(p_to) LOOP
    IF jsonb_typeof(v_item) <> 'string' THEN
      RAISE EXCEPTION 'invalid_recipient';
    END IF;
    v_address := lower(btrim(v_item #>> '{}'));
    IF NOT mail_private.valid_address(v_address) THEN
      RAISE EXCEPTION 'invalid_recipient';
    END IF;
    IF NOT v_address = ANY (v_out) THEN
      v_out := v_out || v_address;
    END IF;
  END LOOP;
  IF cardinality(v_out) > 50 THEN
    RAISE EXCEPTION 'too_many_recipients';
  END IF;
  RETURN v_out;
END $$;

-- Queues a plain-text mail through the mailbox and shows it in the conversation at once; the job
-- runner hands it to the relay. A reply goes only to the conversation's participants and only
-- through the conversation's own mailbox. A draft is sent once; the same idempotency key returns
-- the message of the first call. Returns the id of the message.
CREATE FUNCTION public.send_email(p_email_account_id uuid, p_subject text, p_body_text text, p_to jsonb,
                                  p_idempotency_key text DEFAULT NULL, p_reply_to_thread_id uuid DEFAULT NULL,
                                  p_draft_id uuid DEFAULT NULL) RETURNS uuid
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_uid uuid := auth.uid();
  v_account public.email_accounts;
  v_thread public.email_threads;
  v_draft public.email_drafts;
  v_parent public.email_messages;
  v_to text[];
  v_subject text := btrim(coalesce(p_subject, ''));
  v_body text := replace(coalesce(p_body_text, ''), E'\r\n', E'\n');
  v_key text := nullif(btrim(coalesce(p_idempotency_key, '')), '');
  v_existing uuid;
  v_message uuid;
  v_refs text[] := '{}';
BEGIN
  IF v_uid IS NULL THEN
    RAISE EXCEPTION 'not_authenticated';
  END IF;
  PERFORM mail_private.account_workspace_for(p_email_account_id, 'email.send');
  SELECT * INTO v_account FROM public.email_accounts WHERE id = p_email_account_id;
  IF NOT public.has_permission(v_account.workspace_id, 'email.read') THEN
    RAISE EXCEPTION 'permission_denied';
  END IF;

  IF v_key IS NOT NULL THEN
    PERFORM pg_advisory_xact_lock(hashtextextended(p_email_account_id::text || '/' || v_key, 0));
    SELECT message_id INTO v_existing FROM mail_private.outbox
     WHERE account_id = p_email_account_id AND idempotency_key = v_key;
    IF v_existing IS NOT NULL THEN
      RETURN v_existing;
    END IF;
  END IF;

  IF p_draft_id IS NOT NULL THEN
    SELECT * INTO v_draft FROM public.email_drafts WHERE id = p_draft_id AND deleted_at IS NULL FOR UPDATE;
    IF NOT FOUND OR v_draft.workspace_id <> v_account.workspace_id THEN
      RAISE EXCEPTION 'draft_not_found';
    END IF;
    IF v_draft.status = 'sent' OR v_draft.sent_message_id IS NOT NULL THEN
      RAISE EXCEPTION 'draft_already_sent';
    END IF;
    IF v_draft.status = 'rejected' THEN
      RAISE EXCEPTION 'draft_rejected';
    END IF;
    IF v_draft.email_account_id <> p_email_account_id THEN
      RAISE EXCEPTION 'account_mismatch';
    END IF;
    IF v_draft.thread_id IS DISTINCT FROM p_reply_to_thread_id THEN
      RAISE EXCEPTION 'thread_mismatch';
    END IF;
  END IF;

  IF p_reply_to_thread_id IS NOT NULL THEN
    SELECT * INTO v_thread FROM public.email_threads WHERE id = p_reply_to_thread_id FOR UPDATE;
    IF NOT FOUND OR NOT public.has_permission(v_thread.workspace_id, 'email.read') THEN
      RAISE EXCEPTION 'thread_not_found';
    END IF;
    IF v_thread.workspace_id <> v_account.workspace_id THEN
      RAISE EXCEPTION 'account_workspace_mismatch';
    END IF;
    IF v_thread.email_account_id <> v_account.id THEN
      RAISE EXCEPTION 'account_mismatch';
    END IF;
  END IF;

  v_to := mail_private.recipient_list(p_to);
  IF v_thread.id IS NOT NULL AND EXISTS (
       SELECT 1 FROM unnest(v_to) a
        WHERE NOT EXISTS (SELECT 1 FROM jsonb_array_elements_text(v_thread.participant_addresses) p
                           WHERE lower(p) = a)) THEN
    RAISE EXCEPTION 'recipient_not_participant';
  END IF;
  IF v_subject ~ '[[:cntrl:]]' OR char_length(v_subject) > 500 THEN
    RAISE EXCEPTION 'invalid_subject';
  END IF;
  IF v_body ~ '^\s*$' THEN
    RAISE EXCEPTION 'body_required';
  END IF;
  IF char_length(v_body) > 200000 THEN
    RAISE EXCEPTION 'body_too_long';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM mail_private.account_secrets WHERE account_id = v_account.id) THEN
    RAISE EXCEPTION 'mailbox_not_connected';
  END IF;
  IF NOT (SELECT relay_configured FROM mail_private.settings) THEN
    RAISE EXCEPTION 'relay_not_configured';
  END IF;

  IF v_thread.id IS NULL THEN
    INSERT INTO public.email_threads (workspace_id, email_account_id, subject, participant_addresses)
    VALUES (v_account.workspace_id, v_account.id, v_subject, to_jsonb(v_to))
    RETURNING * INTO v_thread;
  ELSE
    SELECT * INTO v_parent FROM public.email_messages WHERE thread_id = v_thread.id
     ORDER BY sent_at DESC NULLS LAST, created_at DESC LIMIT 1;
    IF v_parent.message_id_header IS NOT NULL THEN
      v_refs := (v_parent.reference_ids || v_parent.message_id_header);
      v_refs := v_refs[greatest(1, cardinality(v_refs) - 19):];
    END IF;
  END IF;

  INSERT INTO public.email_messages (workspace_id, email_account_id, thread_id, direction, message_id_header,
                                     in_reply_to, reference_ids, sender_name, sender_email, to_addresses, subject,
                                     snippet, body_text, sent_at, delivery_status, sent_by)
  VALUES (v_account.workspace_id, v_account.id, v_thread.id, 'outbound',
          gen_random_uuid()::text || '@' || split_part(v_account.email_address, '@', 2),
          v_parent.message_id_header, v_refs, v_account.display_name, v_account.email_address, to_jsonb(v_to),
          v_subject, left(regexp_replace(btrim(v_body), '\s+', ' ', 'g'), 160), v_body, now(), 'queued', v_uid)
  RETURNING id INTO v_message;
  INSERT INTO mail_private.outbox (message_id, account_id, idempotency_key, draft_id)
  VALUES (v_message, v_account.id, v_key, p_draft_id);
  UPDATE public.email_threads
     SET last_message_at = now(), message_count = message_count + 1, is_read = true, updated_at = now()
   WHERE id = v_thread.id;
  IF p_draft_id IS NOT NULL THEN
    UPDATE public.email_drafts SET status = 'sent', sent_message_id = v_message, decided_by = v_uid, updated_at = now()
     WHERE id = p_draft_id;
  END IF;
  PERFORM pg_notify('rivo_mail', 'outbox');
  RETURN v_message;
END $$;

CALL rivo_meta.finalize();

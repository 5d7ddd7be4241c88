-- Shared mailboxes of a workspace and what the job runner fetches from them: conversations, their
-- messages, reply drafts and follow-up suggestions. Mailbox passwords and the fetch state live in the
-- schema mail_private, which the gateway never exposes; only the job runner's role and the
-- SECURITY DEFINER functions reach it.
CREATE TABLE public.email_accounts (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  workspace_id uuid NOT NULL REFERENCES public.workspaces ON DELETE CASCADE,
  provider text NOT NULL DEFAULT 'imap',
  email_address text NOT NULL,
  display_name text,
  imap_host text,
  imap_port integer CHECK (imap_port BETWEEN 1 AND 65535),
  username text,
  sync_enabled boolean NOT NULL DEFAULT true,
  -- pending: not fetched yet; ok: the last fetch worked; error: it failed with last_error_code.
  sync_status text NOT NULL DEFAULT 'pending' CHECK (sync_status IN ('pending', 'ok', 'error')),
  last_sync_at timestamptz,
  last_error_code text,
  last_error_at timestamptz,
  connected_by uuid REFERENCES public.profiles ON DELETE SET NULL,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now(),
  deleted_at timestamptz
);
CREATE UNIQUE INDEX email_accounts_address_idx ON public.email_accounts (workspace_id, lower(email_address))
  WHERE deleted_at IS NULL;

CREATE TABLE public.email_threads (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  workspace_id uuid NOT NULL REFERENCES public.workspaces ON DELETE CASCADE,
  email_account_id uuid NOT NULL REFERENCES public.email_accounts ON DELETE CASCADE,
  subject text,
  -- Lower-case addresses of everyone taking part except the mailbox itself, first seen first.
  participant_addresses jsonb NOT NULL DEFAULT '[]'::jsonb,
  last_message_at timestamptz,
  message_count integer NOT NULL DEFAULT 0,
  is_read boolean NOT NULL DEFAULT false,
  is_archived boolean NOT NULL DEFAULT false,
  -- Newsletter or automatic mail only: no suggestions, no drafts.
  is_automatic boolean NOT NULL DEFAULT false,
  ai_summary jsonb,
  ai_classification jsonb,
  contact_id uuid REFERENCES public.contacts ON DELETE SET NULL,
  company_id uuid REFERENCES public.companies ON DELETE SET NULL,
  lead_id uuid REFERENCES public.leads ON DELETE SET NULL,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX email_threads_list_idx ON public.email_threads (workspace_id, last_message_at DESC NULLS LAST)
  WHERE NOT is_archived;

CREATE TABLE public.email_messages (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  workspace_id uuid NOT NULL REFERENCES public.workspaces ON DELETE CASCADE,
  email_account_id uuid NOT NULL REFERENCES public.email_accounts ON DELETE CASCADE,
  thread_id uuid NOT NULL REFERENCES public.email_threads ON DELETE CASCADE,
  direction text NOT NULL CHECK (direction IN ('inbound', 'outbound')),
  -- Message-ID, In-Reply-To and References without angle brackets.
  message_id_header text,
  in_reply_to text,
  reference_ids text[] NOT NULL DEFAULT '{}',
  sender_name text,
  sender_email text,
  to_addresses jsonb NOT NULL DEFAULT '[]'::jsonb,
  cc_addresses jsonb NOT NULL DEFAULT '[]'::jsonb,
  subject text,
  snippet text,
  body_text text,
  sent_at timestamptz,
  received_at timestamptz,
  is_automatic boolean NOT NULL DEFAULT false,
  automatic_reason text,
  -- Outbound only: queued until the runner has handed it to the relay, then sent or failed.
  delivery_status text CHECK (delivery_status IN ('queued', 'sent', 'failed')),
  delivery_error text,
  sent_by uuid REFERENCES public.profiles ON DELETE SET NULL,
  imap_uid_validity bigint,
  imap_uid bigint,
  created_at timestamptz NOT NULL DEFAULT now(),
  CHECK ((direction = 'outbound') = (delivery_status IS NOT NULL))
);
CREATE UNIQUE INDEX email_messages_message_id_idx ON public.email_messages (email_account_id, message_id_header);
CREATE INDEX email_messages_in_reply_to_idx ON public.email_messages (email_account_id, in_reply_to)
  WHERE in_reply_to IS NOT NULL;
CREATE INDEX email_messages_references_idx ON public.email_messages USING gin (reference_ids);
CREATE INDEX email_messages_thread_idx ON public.email_messages (thread_id, sent_at ASC NULLS FIRST);

CREATE TABLE public.email_drafts (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  workspace_id uuid NOT NULL REFERENCES public.workspaces ON DELETE CASCADE,
  email_account_id uuid NOT NULL REFERENCES public.email_accounts ON DELETE CASCADE,
  thread_id uuid REFERENCES public.email_threads ON DELETE CASCADE,
  reply_to_message_id uuid REFERENCES public.email_messages ON DELETE SET NULL,
  subject text,
  body_text text,
  to_addresses jsonb NOT NULL DEFAULT '[]'::jsonb,
  status text NOT NULL DEFAULT 'pending_approval' CHECK (status IN ('pending_approval', 'rejected', 'sent')),
  created_by_agent boolean NOT NULL DEFAULT false,
  created_by uuid REFERENCES public.profiles ON DELETE SET NULL,
  decided_by uuid REFERENCES public.profiles ON DELETE SET NULL,
  sent_message_id uuid REFERENCES public.email_messages ON DELETE SET NULL,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now(),
  deleted_at timestamptz
);
CREATE INDEX email_drafts_thread_idx ON public.email_drafts (thread_id, created_at DESC) WHERE deleted_at IS NULL;

CREATE TABLE public.email_suggestions (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  workspace_id uuid NOT NULL REFERENCES public.workspaces ON DELETE CASCADE,
  email_account_id uuid REFERENCES public.email_accounts ON DELETE CASCADE,
  thread_id uuid REFERENCES public.email_threads ON DELETE SET NULL,
  message_id uuid REFERENCES public.email_messages ON DELETE SET NULL,
  status text NOT NULL DEFAULT 'open'
    CHECK (status IN ('open', 'auto_created', 'accepted', 'dismissed', 'undone')),
  suggestion_type text NOT NULL CHECK (suggestion_type IN ('task', 'event', 'note')),
  title text NOT NULL,
  summary text,
  description text,
  subject text,
  sender_name text,
  sender_email text,
  confidence numeric(3, 2) CHECK (confidence BETWEEN 0 AND 1),
  due_at timestamptz,
  start_at timestamptz,
  end_at timestamptz,
  contact_id uuid REFERENCES public.contacts ON DELETE SET NULL,
  company_id uuid REFERENCES public.companies ON DELETE SET NULL,
  lead_id uuid REFERENCES public.leads ON DELETE SET NULL,
  created_task_id uuid REFERENCES public.tasks ON DELETE SET NULL,
  -- What accepting made of an appointment or note suggestion (tables of the calendar and the CRM).
  created_entity_id uuid,
  decided_by uuid REFERENCES public.profiles ON DELETE SET NULL,
  decided_at timestamptz,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX email_suggestions_list_idx ON public.email_suggestions (workspace_id, created_at DESC)
  WHERE status IN ('open', 'auto_created');

-- Readers of a workspace's mail see its conversations; the integrations screen (settings.manage)
-- also lists the mailboxes.
CALL rivo_meta.add_workspace_read_policy('public.email_threads', 'email.read');
CALL rivo_meta.add_workspace_read_policy('public.email_messages', 'email.read');
CALL rivo_meta.add_workspace_read_policy('public.email_drafts', 'email.read');
CALL rivo_meta.add_workspace_read_policy('public.email_suggestions', 'email.read');
CREATE POLICY workspace_read ON public.email_accounts FOR SELECT TO authenticated
  USING (public.has_permission(workspace_id, 'email.read') OR public.has_permission(workspace_id, 'settings.manage'));

-- The private part: never granted to the gateway's roles.
CREATE SCHEMA mail_private AUTHORIZATION rivo_owner;
REVOKE ALL ON SCHEMA mail_private FROM PUBLIC;
GRANT USAGE ON SCHEMA mail_private TO rivo_definer;

-- The mailbox password as the gateway sealed it (libsodium secretbox under the instance's mail key,
-- which only the gateway and the job runner read from the instance folder).
CREATE TABLE mail_private.account_secrets (
  account_id uuid PRIMARY KEY REFERENCES public.email_accounts ON DELETE CASCADE,
  sealed_password text NOT NULL CHECK (sealed_password LIKE 'sealed:%'),
  updated_at timestamptz NOT NULL DEFAULT now()
);

-- Where fetching goes on: the mailbox's UIDVALIDITY and the highest UID taken over.
CREATE TABLE mail_private.sync_state (
  account_id uuid PRIMARY KEY REFERENCES public.email_accounts ON DELETE CASCADE,
  uid_validity bigint,
  last_uid bigint NOT NULL DEFAULT 0,
  -- Set by connecting (again): the next fetch runs as soon as the runner hears of it.
  requested_at timestamptz
);

-- Outgoing mail waiting for, or done with, the relay.
CREATE TABLE mail_private.outbox (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  message_id uuid NOT NULL UNIQUE REFERENCES public.email_messages ON DELETE CASCADE,
  account_id uuid NOT NULL REFERENCES public.email_accounts ON DELETE CASCADE,
  idempotency_key text,
  draft_id uuid REFERENCES public.email_drafts ON DELETE SET NULL,
  status text NOT NULL DEFAULT 'pending' CHECK (status IN ('pending', 'sent', 'failed')),
  attempts integer NOT NULL DEFAULT 0,
  next_attempt_at timestamptz NOT NULL DEFAULT now(),
  last_error text,
  created_at timestamptz NOT NULL DEFAULT now(),
  UNIQUE (account_id, idempotency_key)
);
CREATE INDEX outbox_pending_idx ON mail_private.outbox (next_attempt_at) WHERE status = 'pending';

-- Instance settings that scripts/backend writes at every start (one row).
CREATE TABLE mail_private.settings (
  id boolean PRIMARY KEY DEFAULT true CHECK (id),
  allow_loopback boolean NOT NULL DEFAULT false,
  relay_configured boolean NOT NULL DEFAULT false
);
INSERT INTO mail_private.settings DEFAULT VALUES;

DO $$
DECLARE
  t text;
BEGIN
  FOREACH t IN ARRAY ARRAY['account_secrets', 'sync_state', 'outbox', 'settings'] LOOP
    EXECUTE format('ALTER TABLE mail_private.%I OWNER TO rivo_owner', t);
    EXECUTE format('REVOKE ALL ON mail_private.%I FROM PUBLIC', t);
    EXECUTE format('GRANT ALL ON mail_private.%I TO rivo_definer', t);
    EXECUTE format('ALTER TABLE mail_private.%I ENABLE ROW LEVEL SECURITY', t);
    EXECUTE format('ALTER TABLE mail_private.%I FORCE ROW LEVEL SECURITY', t);
  END LOOP;
END $$;

CALL rivo_meta.finalize();

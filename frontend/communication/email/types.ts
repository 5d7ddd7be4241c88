// Rows of the e-mail feature as the page reads them.

/** A follow-up the backend proposes from a mail; "auto_created" when it already made the task. */
export interface EmailSuggestion {
  id: string;
  workspace_id: string;
  status: string;
  suggestion_type: string;
  title: string;
  summary: string | null;
  description: string | null;
  subject: string | null;
  sender_name: string | null;
  sender_email: string | null;
  thread_id: string | null;
  created_task_id: string | null;
  confidence: number | null;
  due_at: string | null;
  start_at: string | null;
  created_at: string;
}

/** A mailbox connected to a workspace, as the mailbox card lists it. */
export interface EmailAccount {
  id: string;
  email_address: string;
  sync_status: string | null;
  last_sync_at: string | null;
  sync_enabled: boolean;
}

/** A conversation of a workspace's mailbox. */
export interface EmailThread {
  id: string;
  workspace_id: string;
  /** The mailbox the conversation belongs to; replies go out through it. */
  email_account_id: string;
  subject: string | null;
  last_message_at: string | null;
  is_archived: boolean;
  is_read: boolean;
  /** A JSON list of addresses; only its text entries count. */
  participant_addresses: unknown;
  ai_summary: unknown;
  ai_classification: unknown;
}

/** One mail of a conversation, received or sent. */
export interface EmailMessage {
  id: string;
  thread_id: string;
  sender_name: string | null;
  sender_email: string | null;
  sent_at: string | null;
  received_at: string | null;
  created_at: string | null;
  body_text: string | null;
  snippet: string | null;
  /** Outgoing mail only: queued until the mailbox's server has taken it, then sent or failed. */
  delivery_status?: "queued" | "sent" | "failed" | null;
}

/** A reply draft; the AI's wait for approval until they are sent or discarded. */
export interface EmailDraft {
  id: string;
  thread_id: string | null;
  email_account_id: string;
  subject: string | null;
  body_text: string | null;
  status: string;
  created_by_agent: boolean;
  sent_message_id: string | null;
  created_at: string;
  deleted_at: string | null;
}

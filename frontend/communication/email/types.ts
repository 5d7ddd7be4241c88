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

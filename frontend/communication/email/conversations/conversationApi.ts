// Reads and writes of the conversations: the workspace's mailboxes, its conversations with their
// messages and drafts, and sending through "send_email". Reads pass a backend error on as it comes;
// writes fail with a German message. While the backend has no mail tables the workspace counts as
// one without mailboxes and conversations.
import { backendClient, containsPattern, createErrorTranslator, toBackendError } from "../../../data";
import { isMissingTableError } from "../suggestionsApi";
import type { EmailAccount, EmailDraft, EmailMessage, EmailThread } from "../types";

export const THREAD_LIST_LIMIT = 50;

/** The offline message passes; every other failure reads as the general fallback. */
export const translateCommunicationError = createErrorTranslator({});

/** The workspace's mailboxes that fetch, of every provider; no order, so the first is the backend's. */
export async function fetchEmailAccounts(workspaceId: string): Promise<EmailAccount[]> {
  const { data, error } = await backendClient
    .from("email_accounts")
    .select("*")
    .eq("workspace_id", workspaceId)
    .is("deleted_at", null)
    .eq("sync_enabled", true);
  if (error) {
    if (isMissingTableError(error)) return [];
    throw toBackendError(error);
  }
  return (data ?? []) as EmailAccount[];
}

/** The latest 50 conversations that are not archived; a search finds its text literally in the subject. */
export async function fetchThreads({ workspaceId, search }: { workspaceId: string; search?: string }): Promise<EmailThread[]> {
  let query = backendClient.from("email_threads").select("*").eq("workspace_id", workspaceId).eq("is_archived", false);
  if (search) query = query.ilike("subject", containsPattern(search));
  const { data, error } = await query.order("last_message_at", { ascending: false, nullsFirst: false }).limit(THREAD_LIST_LIMIT);
  if (error) {
    if (isMissingTableError(error)) return [];
    throw toBackendError(error);
  }
  return (data ?? []) as EmailThread[];
}

export async function fetchThread(threadId: string): Promise<EmailThread> {
  const { data, error } = await backendClient.from("email_threads").select("*").eq("id", threadId).single();
  if (error) throw toBackendError(error);
  return data as EmailThread;
}

/** Oldest first; mail without a sending time first of all. */
export async function fetchMessages(threadId: string): Promise<EmailMessage[]> {
  const { data, error } = await backendClient
    .from("email_messages")
    .select("*")
    .eq("thread_id", threadId)
    .order("sent_at", { ascending: true, nullsFirst: true });
  if (error) throw toBackendError(error);
  return (data ?? []) as EmailMessage[];
}

export async function fetchEmailDrafts(threadId: string): Promise<EmailDraft[]> {
  const { data, error } = await backendClient
    .from("email_drafts")
    .select("*")
    .eq("thread_id", threadId)
    .is("deleted_at", null)
    .order("created_at", { ascending: false });
  if (error) throw toBackendError(error);
  return (data ?? []) as EmailDraft[];
}

async function callCommunicationFunction(name: string, params: Record<string, unknown>): Promise<void> {
  const { error } = await backendClient.rpc(name, params);
  if (error) throw new Error(translateCommunicationError(error));
}

export interface SendReplyInput {
  threadId: string;
  /** The conversation's own mailbox. */
  emailAccountId: string;
  subject: string;
  bodyText: string;
  to: readonly string[];
  idempotencyKey: string;
}

export async function sendReply(input: SendReplyInput): Promise<void> {
  await callCommunicationFunction("send_email", {
    p_email_account_id: input.emailAccountId,
    p_reply_to_thread_id: input.threadId,
    p_subject: input.subject,
    p_body_text: input.bodyText,
    p_to: input.to,
    p_idempotency_key: input.idempotencyKey,
  });
}

export interface SendDraftInput {
  draft: EmailDraft;
  to: readonly string[];
  /** One key per confirmation, so a second press of "Senden" cannot send the draft twice. */
  idempotencyKey: string;
}

/** Sends a draft through its own mailbox, into its own conversation. */
export async function approveAndSendDraft({ draft, to, idempotencyKey }: SendDraftInput): Promise<void> {
  await callCommunicationFunction("send_email", {
    p_draft_id: draft.id,
    p_email_account_id: draft.email_account_id,
    ...(draft.thread_id ? { p_reply_to_thread_id: draft.thread_id } : {}),
    p_subject: draft.subject ?? "",
    p_body_text: draft.body_text ?? "",
    p_to: to,
    p_idempotency_key: idempotencyKey,
  });
}

export async function rejectDraft(draftId: string): Promise<void> {
  await callCommunicationFunction("set_email_draft_status", { p_draft_id: draftId, p_status: "rejected" });
}

// Reads and writes of the e-mail suggestions. Database-function errors are put into German with the
// CRM's table; a suggestions table the backend does not have yet means the feature is not set up.
import { backendClient } from "../../data";
import { translateCrmError } from "../../crm";
import type { EmailAccount, EmailSuggestion } from "./types";

export const SUGGESTION_WINDOW_MS = 604_800_000;
export const SUGGESTION_LIMIT = 100;

export function isMissingTableError(error: unknown): boolean {
  if (!error || typeof error !== "object") return false;
  const { code, message } = error as { code?: unknown; message?: unknown };
  if (code === "PGRST205" || code === "42P01") return true;
  const text = typeof message === "string" ? message.toLowerCase() : "";
  return text.includes("does not exist") || text.includes("could not find the table");
}

/**
 * Open suggestions and those created automatically in the last seven days, newest first; null when
 * the feature is not set up. Two reads, each with its own cap, so automatically created suggestions
 * never push open ones out of the list.
 */
export async function fetchEmailSuggestions(workspaceId: string, now = Date.now()): Promise<EmailSuggestion[] | null> {
  const cutOff = new Date(now - SUGGESTION_WINDOW_MS).toISOString();
  const base = () => backendClient.from("email_suggestions").select("*").eq("workspace_id", workspaceId);
  const [open, auto] = await Promise.all([
    base().eq("status", "open").order("created_at", { ascending: false }).limit(SUGGESTION_LIMIT),
    base().eq("status", "auto_created").gte("created_at", cutOff).order("created_at", { ascending: false }).limit(SUGGESTION_LIMIT),
  ]);
  const error = open.error ?? auto.error;
  if (error) {
    if (isMissingTableError(error)) return null;
    throw new Error(translateCrmError(error));
  }
  const rows = [...(open.data ?? []), ...(auto.data ?? [])] as EmailSuggestion[];
  return rows.sort((a, b) => (a.created_at < b.created_at ? 1 : a.created_at > b.created_at ? -1 : 0));
}

/** The number of suggestions that wait for the user; no list counts none. */
export function openSuggestionCount(list: readonly EmailSuggestion[] | null | undefined): number {
  return (list ?? []).filter((s) => s.status === "open").length;
}

async function callEmailFunction(name: string, params: Record<string, unknown>): Promise<unknown> {
  const { data, error } = await backendClient.rpc(name, params);
  if (error) throw new Error(translateCrmError(error));
  return data;
}

export const EMAIL_RPCS = {
  connect: "connect_imap_mailbox",
  disconnect: "disconnect_imap_mailbox",
  accept: "accept_email_suggestion",
  dismiss: "dismiss_email_suggestion",
  undoAuto: "undo_email_auto_task",
} as const;

export interface AcceptSuggestionInput {
  suggestionId: string;
  title?: string | null;
  dueAt?: string | null;
  assigneeId?: string | null;
}

export async function acceptEmailSuggestion({ suggestionId, title, dueAt, assigneeId }: AcceptSuggestionInput): Promise<void> {
  const trimmed = title?.trim() ?? "";
  await callEmailFunction(EMAIL_RPCS.accept, {
    p_suggestion_id: suggestionId,
    p_title: trimmed === "" ? null : trimmed,
    p_due_at: dueAt ?? null,
    p_assignee_id: assigneeId ?? null,
  });
}

export async function dismissEmailSuggestion(suggestionId: string): Promise<void> {
  await callEmailFunction(EMAIL_RPCS.dismiss, { p_suggestion_id: suggestionId });
}

export async function undoEmailAutoTask(suggestionId: string): Promise<void> {
  await callEmailFunction(EMAIL_RPCS.undoAuto, { p_suggestion_id: suggestionId });
}

export async function fetchImapMailboxes(workspaceId: string): Promise<EmailAccount[]> {
  const { data, error } = await backendClient
    .from("email_accounts")
    .select("id, email_address, sync_status, last_sync_at, sync_enabled")
    .eq("workspace_id", workspaceId)
    .eq("provider", "imap")
    .is("deleted_at", null)
    .order("created_at", { ascending: true });
  if (error) throw new Error(translateCrmError(error));
  return (data ?? []) as EmailAccount[];
}

export interface ConnectMailboxInput {
  workspaceId: string;
  emailAddress: string;
  host: string;
  port: number;
  username: string;
  password: string;
}

/** The password goes exactly as typed; address, server and user name trimmed. */
export async function connectImapMailbox(input: ConnectMailboxInput): Promise<void> {
  await callEmailFunction(EMAIL_RPCS.connect, {
    p_workspace_id: input.workspaceId,
    p_email_address: input.emailAddress.trim(),
    p_host: input.host.trim(),
    p_port: input.port,
    p_username: input.username.trim(),
    p_password: input.password,
  });
}

export async function disconnectImapMailbox(mailboxId: string): Promise<void> {
  await callEmailFunction(EMAIL_RPCS.disconnect, { p_email_account_id: mailboxId });
}

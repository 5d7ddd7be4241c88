// Reads and writes of the e-mail suggestions. Database-function errors are put into German with the
// CRM's table; a suggestions table the backend does not have yet means the feature is not set up.
import { backendClient } from "../../backend";
import { translateCrmError } from "../../crm";
import type { EmailSuggestion } from "./types";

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
    throw new Error(translateCrmError(error.message));
  }
  const rows = [...(open.data ?? []), ...(auto.data ?? [])] as EmailSuggestion[];
  return rows.sort((a, b) => (a.created_at < b.created_at ? 1 : a.created_at > b.created_at ? -1 : 0));
}

/** The number of suggestions that wait for the user; no list counts none. */
export function openSuggestionCount(list: readonly EmailSuggestion[] | null | undefined): number {
  return (list ?? []).filter((s) => s.status === "open").length;
}

// Cached e-mail reads and the keys every read and invalidation of the feature uses. None of them is
// kept in local storage: senders, subjects and summaries of mail must not lie on disk.
import { useQuery } from "@tanstack/react-query";
import { NOT_PERSISTED } from "../../backend";
import { fetchEmailSuggestions } from "./suggestionsApi";

export const emailKeys = {
  suggestions: (workspaceId: string | null | undefined) => ["email-suggestions", workspaceId ?? null] as const,
  mailboxes: (workspaceId: string | null | undefined) => ["imap-mailboxes", workspaceId ?? null] as const,
};

export function useEmailSuggestions(workspaceId: string | null | undefined) {
  return useQuery({
    queryKey: emailKeys.suggestions(workspaceId),
    queryFn: () => fetchEmailSuggestions(workspaceId as string),
    enabled: Boolean(workspaceId),
    staleTime: 60_000,
    refetchInterval: 300_000,
    meta: NOT_PERSISTED,
  });
}

// Cached e-mail reads and the keys every read and invalidation of the feature uses.
import { useQuery } from "@tanstack/react-query";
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
  });
}

// Cached reads of the suggestions and the mailbox card, and their mutations. None of them is kept in
// local storage: senders, subjects, summaries and addresses of mail must not lie on disk.
import { useMutation, useQuery, useQueryClient, type QueryClient } from "@tanstack/react-query";
import { NOT_PERSISTED } from "../../data";
import { emailKeys } from "./keys";
import {
  acceptEmailSuggestion,
  connectImapMailbox,
  disconnectImapMailbox,
  dismissEmailSuggestion,
  fetchEmailSuggestions,
  fetchImapMailboxes,
  undoEmailAutoTask,
} from "./suggestionsApi";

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

// A decided suggestion may have made a task, an appointment or a note: the lists that show them refresh.
async function afterDecision(client: QueryClient, workspaceId: string | null | undefined) {
  await client.invalidateQueries({ queryKey: emailKeys.suggestions(workspaceId) });
  await Promise.all(["tasks", "briefing", "crm"].map((head) => client.invalidateQueries({ queryKey: [head] })));
}

function useSuggestionMutation<V>(workspaceId: string | null | undefined, write: (value: V) => Promise<void>) {
  const client = useQueryClient();
  return useMutation({ mutationFn: write, onSuccess: () => void afterDecision(client, workspaceId) });
}

export const useAcceptEmailSuggestion = (workspaceId: string | null | undefined) => useSuggestionMutation(workspaceId, acceptEmailSuggestion);
export const useDismissEmailSuggestion = (workspaceId: string | null | undefined) => useSuggestionMutation(workspaceId, dismissEmailSuggestion);
export const useUndoEmailAutoTask = (workspaceId: string | null | undefined) => useSuggestionMutation(workspaceId, undoEmailAutoTask);

export function useImapMailboxes(workspaceId: string | null | undefined, enabled = true) {
  return useQuery({
    queryKey: emailKeys.mailboxes(workspaceId),
    queryFn: () => fetchImapMailboxes(workspaceId as string),
    enabled: Boolean(workspaceId) && enabled,
    meta: NOT_PERSISTED,
  });
}

function useMailboxMutation<V>(workspaceId: string | null | undefined, write: (value: V) => Promise<void>) {
  const client = useQueryClient();
  return useMutation({ mutationFn: write, onSuccess: () => void client.invalidateQueries({ queryKey: emailKeys.mailboxes(workspaceId) }) });
}

export const useConnectImapMailbox = (workspaceId: string | null | undefined) => useMailboxMutation(workspaceId, connectImapMailbox);
export const useDisconnectImapMailbox = (workspaceId: string | null | undefined) => useMailboxMutation(workspaceId, disconnectImapMailbox);

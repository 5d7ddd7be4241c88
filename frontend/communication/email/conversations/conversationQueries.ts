// Cached reads of the conversations and the sends and discards behind them. Nothing here is kept in
// local storage: mail bodies, drafts and addresses must not lie on disk.
import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { NOT_PERSISTED } from "../../../data";
import { emailKeys } from "../keys";
import {
  approveAndSendDraft,
  fetchEmailAccounts,
  fetchEmailDrafts,
  fetchMessages,
  fetchThread,
  fetchThreads,
  rejectDraft,
  sendReply,
  type SendDraftInput,
  type SendReplyInput,
} from "./conversationApi";

type Id = string | null | undefined;

export function useEmailAccounts(workspaceId: Id) {
  return useQuery({
    queryKey: emailKeys.accounts(workspaceId),
    queryFn: () => fetchEmailAccounts(workspaceId as string),
    enabled: Boolean(workspaceId),
    meta: NOT_PERSISTED,
  });
}

/** An empty search is none; any other text, blanks included, is searched as typed. */
export function useThreads(workspaceId: Id, search: string) {
  return useQuery({
    queryKey: emailKeys.threads(workspaceId, search),
    queryFn: () => fetchThreads({ workspaceId: workspaceId as string, search: search === "" ? undefined : search }),
    enabled: Boolean(workspaceId),
    meta: NOT_PERSISTED,
  });
}

export function useThread(threadId: Id) {
  return useQuery({
    queryKey: emailKeys.thread(threadId),
    queryFn: () => fetchThread(threadId as string),
    enabled: Boolean(threadId),
    meta: NOT_PERSISTED,
  });
}

const QUEUED_RECHECK_MS = 10_000;

export function useMessages(threadId: Id) {
  return useQuery({
    queryKey: emailKeys.messages(threadId),
    queryFn: () => fetchMessages(threadId as string),
    enabled: Boolean(threadId),
    meta: NOT_PERSISTED,
    // A mail on its way is read again until its server has taken it or refused it.
    refetchInterval: (query) => (query.state.data?.some((m) => m.delivery_status === "queued") ? QUEUED_RECHECK_MS : false),
  });
}

export function useEmailDrafts(threadId: Id) {
  return useQuery({
    queryKey: emailKeys.drafts(threadId),
    queryFn: () => fetchEmailDrafts(threadId as string),
    enabled: Boolean(threadId),
    meta: NOT_PERSISTED,
  });
}

/** A reply refreshes the conversation (its messages and drafts with it) and every list of the workspace. */
export function useSendReply(workspaceId: Id, threadId: Id) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (input: Omit<SendReplyInput, "threadId">) => sendReply({ ...input, threadId: threadId as string }),
    onSuccess: () => {
      void client.invalidateQueries({ queryKey: emailKeys.thread(threadId) });
      void client.invalidateQueries({ queryKey: emailKeys.threadLists(workspaceId) });
    },
  });
}

function useDraftMutation<V>(workspaceId: Id, threadId: Id, write: (value: V) => Promise<void>) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: write,
    onSuccess: () => {
      void client.invalidateQueries({ queryKey: emailKeys.drafts(threadId) });
      void client.invalidateQueries({ queryKey: emailKeys.thread(threadId) });
      void client.invalidateQueries({ queryKey: emailKeys.threadLists(workspaceId) });
    },
  });
}

export const useApproveAndSendDraft = (workspaceId: Id, threadId: Id) =>
  useDraftMutation<SendDraftInput>(workspaceId, threadId, approveAndSendDraft);
export const useRejectDraft = (workspaceId: Id, threadId: Id) => useDraftMutation<string>(workspaceId, threadId, rejectDraft);

// The query keys of e-mail: suggestions, the mailbox card's list, and the conversations with their
// messages and drafts. The three families "email-suggestions", "imap-mailboxes" and
// "communication" never reach local storage (see `NOT_PERSISTED`).
export const emailKeys = {
  suggestions: (workspaceId: string | null | undefined) => ["email-suggestions", workspaceId ?? null] as const,
  mailboxes: (workspaceId: string | null | undefined) => ["imap-mailboxes", workspaceId ?? null] as const,
  accounts: (workspaceId: string | null | undefined) => ["communication", workspaceId ?? null, "accounts"] as const,
  /** Every search of the workspace's conversation list. */
  threadLists: (workspaceId: string | null | undefined) => ["communication", workspaceId ?? null, "threads"] as const,
  threads: (workspaceId: string | null | undefined, search: string) => ["communication", workspaceId ?? null, "threads", search] as const,
  /** The conversation; its messages and drafts lie below it. */
  thread: (threadId: string | null | undefined) => ["communication", "thread", threadId ?? null] as const,
  messages: (threadId: string | null | undefined) => ["communication", "thread", threadId ?? null, "messages"] as const,
  drafts: (threadId: string | null | undefined) => ["communication", "thread", threadId ?? null, "drafts"] as const,
};


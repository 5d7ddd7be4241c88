// E-mail: follow-up suggestions from the workspace's mailboxes, the mailboxes themselves, and the
// conversations with their AI summaries and drafts.
export type { EmailAccount, EmailDraft, EmailMessage, EmailSuggestion, EmailThread } from "./types";
export { emailKeys } from "./keys";
export * from "./suggestionsApi";
export * from "./emailQueries";
export { DEFAULT_IMAP, guessImapHost } from "./imapHost";
export * from "./vocabulary";
export { CONVERSATIONS_ROUTE, isUuid, threadRoute } from "./threadRoute";
export { ImapMailboxCard } from "./ImapMailboxCard";
export { EmailSuggestionsSection } from "./EmailSuggestionsSection";
export { translateCommunicationError } from "./conversations/conversationApi";

// E-mail: follow-up suggestions from the workspace's mailboxes, and the mailboxes themselves.
export type { EmailAccount, EmailSuggestion } from "./types";
export * from "./suggestionsApi";
export * from "./emailQueries";
export { DEFAULT_IMAP, guessImapHost } from "./imapHost";
export * from "./vocabulary";
export { ImapMailboxCard } from "./ImapMailboxCard";

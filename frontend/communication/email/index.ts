// E-mail: what other features use of its suggestions, mailboxes and conversations.
export { openSuggestionCount } from "./suggestionsApi";
export { useEmailSuggestions } from "./emailQueries";
export { threadRoute } from "./threadRoute";
export { ImapMailboxCard } from "./ImapMailboxCard";
export { EmailSuggestionsSection } from "./EmailSuggestionsSection";

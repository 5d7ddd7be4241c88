// E-mail: follow-up suggestions from the workspace's mailboxes.
export type { EmailAccount, EmailSuggestion } from "./types";
export { fetchEmailSuggestions, isMissingTableError, openSuggestionCount } from "./suggestionsApi";
export { emailKeys, useEmailSuggestions } from "./emailQueries";

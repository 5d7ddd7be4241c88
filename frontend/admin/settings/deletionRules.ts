// The typed confirmation of the account deletion: the word in any case, blanks around it allowed.
export const CONFIRMATION_WORD = "LÖSCHEN";

export function isDeletionConfirmed(text: string): boolean {
  return text.trim().toUpperCase() === CONFIRMATION_WORD;
}

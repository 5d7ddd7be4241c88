// Builds a domain's translator from backend error messages (which carry lower-case codes such as
// `not_authenticated`) to German texts.
import { OFFLINE_ERROR_MESSAGE } from "./connectivity";
import { CONNECTION_ERROR_MESSAGE, isNoAnswerMessage } from "./noAnswer";

export const DEFAULT_ERROR_FALLBACK = "Etwas ist schiefgelaufen. Bitte versuche es erneut.";

export type ErrorCodeTable = Readonly<Record<string, string>>;
export type ErrorTranslator = (message: string | null | undefined) => string;

const TOO_LARGE = "Die Anfrage ist zu groß. Bitte schränke sie ein und versuche es erneut.";

/**
 * A link to a company, contact or lead that is gone (deleted, or never readable): any write that
 * links one (a task, an appointment, a document, a contact, a lead) meets it.
 */
export const LINK_ERROR_TEXTS = {
  lead_not_found: "Dieser Lead wurde nicht gefunden \u2014 er wurde eventuell bereits entfernt.",
  company_not_found: "Dieses Unternehmen wurde nicht gefunden \u2013 es wurde eventuell bereits entfernt.",
  contact_not_found: "Dieser Kontakt wurde nicht gefunden \u2013 er wurde eventuell bereits entfernt.",
} as const;

// Refusals that any read or write can meet, whatever its domain: the backend's limits on stored
// values, requests, answers and time, its check of argument types, and links to records that are
// gone. Every translator consults them after its own table.
export const SHARED_ERROR_TEXTS: ErrorCodeTable = {
  value_too_long: "Ein Text ist zu lang. Bitte kürze ihn und versuche es erneut.",
  invalid_date: "Das Datum ist ungültig. Bitte wähle ein Datum zwischen 1900 und 2200.",
  invalid_parameter_type: "Eine Angabe hat ein ungültiges Format und wurde nicht gespeichert.",
  request_too_large: TOO_LARGE,
  response_too_large: TOO_LARGE,
  query_timeout: "Die Anfrage hat zu lange gedauert. Bitte versuche es später erneut.",
  ...LINK_ERROR_TEXTS,
};

// A code is a whole word when no lower-case letter or underscore touches it on either side.
const isWordChar = (ch: string | undefined) => ch !== undefined && (ch === "_" || (ch >= "a" && ch <= "z"));

function containsAsWord(message: string, code: string): boolean {
  for (let at = message.indexOf(code); at >= 0; at = message.indexOf(code, at + 1)) {
    if (!isWordChar(message[at - 1]) && !isWordChar(message[at + code.length])) return true;
  }
  return false;
}

export function createErrorTranslator(table: ErrorCodeTable, fallback: string = DEFAULT_ERROR_FALLBACK): ErrorTranslator {
  const entries = [...Object.entries(table), ...Object.entries(SHARED_ERROR_TEXTS).filter(([code]) => !(code in table))];
  return (message) => {
    if (message === OFFLINE_ERROR_MESSAGE || message === CONNECTION_ERROR_MESSAGE) return message;
    if (!message) return fallback;
    const exact = entries.find(([code]) => code === message);
    if (exact) return exact[1];
    const found = entries.find(([code]) => code !== "" && containsAsWord(message, code));
    if (found) return found[1];
    // A request that got no answer says so rather than that something went wrong.
    return isNoAnswerMessage(message) ? CONNECTION_ERROR_MESSAGE : fallback;
  };
}

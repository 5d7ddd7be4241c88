// The header lines of this system's CSV files: the import knows its own exports by them.

export const COMPANY_EXPORT_HEADERS = ["Unternehmen", "Ort", "Website", "Typ", "Liga", "Angelegt am"] as const;
export const CONTACT_EXPORT_HEADERS = ["Name", "Vorname", "Nachname", "Position", "Unternehmen", "E-Mail", "Telefon", "Entscheider"] as const;
export const LEAD_EXPORT_HEADERS = [
  "Unternehmen",
  "Ort",
  "Stufe",
  "Status",
  "Priorität",
  "Score",
  "Wert",
  "Nächster Schritt",
  "Fällig",
  "Zuständig",
  "Quelle",
  "Angelegt am",
] as const;
export const IMPORT_ERROR_HEADERS = ["Zeile", "Unternehmen", "Fehler"] as const;

const OWN_HEADERS: readonly (readonly string[])[] = [COMPANY_EXPORT_HEADERS, CONTACT_EXPORT_HEADERS, LEAD_EXPORT_HEADERS, IMPORT_ERROR_HEADERS];

/** Whether a file's header row is that of one of this system's exports, cell for cell. */
export function isOwnExportHeader(headers: readonly string[]): boolean {
  return OWN_HEADERS.some((own) => own.length === headers.length && own.every((header, i) => header === headers[i]));
}

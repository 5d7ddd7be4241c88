// The import loop: one record after the other, so every row is judged against what the rows before
// it created, in the file and in the workspace.
import type { ImportContact, ImportRecord } from "./records";

/** The backend operations of one import, bound to one workspace and the importing user. */
export interface ImportApi {
  /** The id of the workspace's company that the record names, or null. */
  findCompany(record: ImportRecord): Promise<string | null>;
  createCompany(record: ImportRecord): Promise<string>;
  /** Whether a contact with this (lower-case) e-mail exists in the workspace. */
  contactExists(email: string): Promise<boolean>;
  createContact(companyId: string, contact: ImportContact): Promise<string>;
  /** Creates the new company's lead (and makes the importing user its owner where possible). */
  createLead(companyId: string): Promise<string | null>;
}

export interface ImportRowError {
  row: number;
  company: string;
  message: string;
}

export interface ImportResult {
  companiesCreated: number;
  companiesExisting: number;
  contactsCreated: number;
  contactsSkipped: number;
  leadsCreated: number;
  errors: ImportRowError[];
  /** Records handled before the end or the cancellation. */
  processed: number;
  total: number;
  cancelled: boolean;
}

export interface ImportOptions {
  createLeads: boolean;
  /** Checked between records: an aborted import stops before the next one. */
  signal?: AbortSignal;
}

export type ImportProgress = (done: number, total: number) => void;

export const UNKNOWN_ERROR = "Unbekannter Fehler.";

/** Trimmed, lower case, runs of white space as one blank: names that differ only so are equal. */
export function comparableName(text: string | undefined): string {
  return (text ?? "").trim().toLowerCase().replace(/\s+/g, " ");
}

/**
 * A place as the backend's duplicate check compares it: a comparable name of its composed form with
 * the umlaut spellings folded, so "München" and "Muenchen" are one place.
 */
export function comparablePlace(text: string | null | undefined): string {
  return comparableName(text?.normalize("NFC"))
    .replace(/ä/g, "ae")
    .replace(/ö/g, "oe")
    .replace(/ü/g, "ue")
    .replace(/ß/g, "ss");
}

/** Two places agree when they are equal or one of them is not known. */
export function citiesAgree(a: string | null | undefined, b: string | null | undefined): boolean {
  const left = comparablePlace(a);
  const right = comparablePlace(b);
  return left === "" || right === "" || left === right;
}

interface KnownCompany {
  name: string;
  city: string;
  id: string;
}

// Companies found or created during this import. A record takes the one with its own place first,
// else one whose place is unknown on either side. A company without a place that a record with a
// place joins is from then on that place's, so a row of the same name in a third place is another
// company.
class CompaniesSeen {
  private readonly byName = new Map<string, KnownCompany[]>();

  find(record: ImportRecord): string | null {
    const known = this.byName.get(comparableName(record.company)) ?? [];
    const city = comparablePlace(record.city);
    const same = known.find((entry) => entry.city === city) ?? known.find((entry) => citiesAgree(entry.city, city));
    if (same && same.city === "") same.city = city;
    return same?.id ?? null;
  }

  /** Whether the company stands in this import for the record's name in a place the record does not share. */
  heldElsewhere(record: ImportRecord, id: string): boolean {
    const known = this.byName.get(comparableName(record.company)) ?? [];
    return known.some((entry) => entry.id === id && !citiesAgree(entry.city, comparablePlace(record.city)));
  }

  remember(record: ImportRecord, id: string): void {
    const name = comparableName(record.company);
    const list = this.byName.get(name) ?? [];
    list.push({ name, city: comparablePlace(record.city), id });
    this.byName.set(name, list);
  }
}

function messageOf(error: unknown): string {
  const message = error instanceof Error ? error.message : typeof error === "string" ? error : "";
  return message.trim() ? message : UNKNOWN_ERROR;
}

export async function runImport(
  records: readonly ImportRecord[],
  api: ImportApi,
  options: ImportOptions,
  onProgress?: ImportProgress,
): Promise<ImportResult> {
  const result: ImportResult = {
    companiesCreated: 0,
    companiesExisting: 0,
    contactsCreated: 0,
    contactsSkipped: 0,
    leadsCreated: 0,
    errors: [],
    processed: 0,
    total: records.length,
    cancelled: false,
  };
  const companies = new CompaniesSeen();
  const emails = new Set<string>();

  for (const record of records) {
    if (options.signal?.aborted) {
      result.cancelled = true;
      break;
    }
    try {
      let companyId = companies.find(record);
      if (companyId === null) {
        companyId = await api.findCompany(record);
        // The workspace still has that company without its place, which this import gave it.
        if (companyId !== null && companies.heldElsewhere(record, companyId)) companyId = null;
        if (companyId !== null) {
          result.companiesExisting += 1;
        } else {
          companyId = await api.createCompany(record);
          result.companiesCreated += 1;
          if (options.createLeads) {
            await api.createLead(companyId);
            result.leadsCreated += 1;
          }
        }
        companies.remember(record, companyId);
      }
      if (record.contact) {
        const email = record.contact.email?.toLowerCase();
        if (email && (emails.has(email) || (await api.contactExists(email)))) {
          result.contactsSkipped += 1;
        } else {
          await api.createContact(companyId, record.contact);
          result.contactsCreated += 1;
          if (email) emails.add(email);
        }
      }
    } catch (error) {
      result.errors.push({ row: record.row, company: record.company, message: messageOf(error) });
    }
    result.processed += 1;
    onProgress?.(result.processed, result.total);
  }
  return result;
}

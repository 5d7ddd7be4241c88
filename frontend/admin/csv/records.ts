// Data rows of a file turned into the companies and contacts to import.
import type { ImportFieldKey, ImportMapping } from "./importFields";

export interface ImportContact {
  fullName: string;
  firstName?: string;
  lastName?: string;
  jobTitle?: string;
  email?: string;
  phone?: string;
}

export interface ImportRecord {
  /** The spreadsheet row number of the record's line, for error lists. */
  row: number;
  company: string;
  city?: string;
  website?: string;
  companyType?: string;
  contact?: ImportContact;
}

/**
 * One record per data row that names a company. `rowNumbers` holds each row's number in the file;
 * without it the rows count from 2, below the header line.
 */
export function toRecords(rows: readonly (readonly string[])[], mapping: ImportMapping, rowNumbers?: readonly number[]): ImportRecord[] {
  const records: ImportRecord[] = [];
  rows.forEach((cells, index) => {
    const value = (key: ImportFieldKey): string | undefined => {
      const column = mapping[key];
      if (column === undefined) return undefined;
      const text = cells[column]?.trim() ?? "";
      return text ? text : undefined;
    };
    const company = value("company");
    if (!company) return;
    const firstName = value("firstName");
    const lastName = value("lastName");
    const email = value("email");
    const joined = [firstName, lastName].filter(Boolean).join(" ");
    const fullName = value("contactFullName") ?? (joined || undefined);
    const record: ImportRecord = {
      row: rowNumbers?.[index] ?? index + 2,
      company,
      ...defined({ city: value("city"), website: value("website"), companyType: value("companyType") }),
    };
    if (fullName || email) {
      record.contact = {
        fullName: (fullName ?? email)!,
        ...defined({ firstName, lastName, jobTitle: value("jobTitle"), email, phone: value("phone") }),
      };
    }
    records.push(record);
  });
  return records;
}

function defined<T extends Record<string, string | undefined>>(values: T): Partial<T> {
  return Object.fromEntries(Object.entries(values).filter(([, text]) => text !== undefined)) as Partial<T>;
}

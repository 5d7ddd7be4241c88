// The fields an import can fill and how a file's headers are matched to them.

export type ImportFieldKey =
  | "company"
  | "city"
  | "website"
  | "companyType"
  | "contactFullName"
  | "firstName"
  | "lastName"
  | "jobTitle"
  | "email"
  | "phone";

export interface ImportField {
  key: ImportFieldKey;
  label: string;
  required: boolean;
}

export const IMPORT_FIELDS: readonly ImportField[] = [
  { key: "company", label: "Unternehmen", required: true },
  { key: "city", label: "Ort", required: false },
  { key: "website", label: "Website", required: false },
  { key: "companyType", label: "Typ", required: false },
  { key: "contactFullName", label: "Ansprechpartner (ganzer Name)", required: false },
  { key: "firstName", label: "Vorname", required: false },
  { key: "lastName", label: "Nachname", required: false },
  { key: "jobTitle", label: "Position", required: false },
  { key: "email", label: "E-Mail", required: false },
  { key: "phone", label: "Telefon", required: false },
];

/** For each field at most one column index (from 0); a field without one is not imported. */
export type ImportMapping = Partial<Record<ImportFieldKey, number>>;

const ALIASES: Readonly<Record<ImportFieldKey, readonly string[]>> = {
  company: ["unternehmen", "firma", "firmenname", "verein", "vereinsname", "organisation", "company", "kunde"],
  city: ["ort", "stadt", "city", "standort", "wohnort"],
  website: ["website", "webseite", "homepage", "internet", "url", "web"],
  companyType: ["typ", "art", "kategorie", "branche", "type"],
  contactFullName: ["ansprechpartner", "kontakt", "kontaktperson", "contact"],
  firstName: ["vorname", "firstname"],
  lastName: ["nachname", "familienname", "lastname", "surname"],
  jobTitle: ["position", "funktion", "rolle", "jobtitle", "job"],
  email: ["email", "mail", "emailadresse", "mailadresse"],
  phone: ["telefon", "tel", "telefonnummer", "phone", "mobil", "handy", "mobile"],
};

// Headers that name other things as well, tried after every field's own aliases: "Name" is the
// company's only when no column names the company better, and "Titel" is as often "Dr." as a job
// title, so "Position" comes first.
const LOOSE_ALIASES: readonly (readonly [ImportFieldKey, string])[] = [
  ["company", "name"],
  ["jobTitle", "titel"],
];
const NAME = "name";

/**
 * Lower case, umlauts spelled out, only a-z kept, then the spelled-out umlauts folded to their vowel,
 * so "Straße" and "Strasse" meet, as do "Größe", "Groesse" and "Grosse".
 */
export function normalizeHeader(header: string): string {
  return header
    .toLowerCase()
    .replace(/ä/g, "ae")
    .replace(/ö/g, "oe")
    .replace(/ü/g, "ue")
    .replace(/ß/g, "ss")
    .replace(/[^a-z]/g, "")
    .replace(/ae/g, "a")
    .replace(/oe/g, "o")
    .replace(/ue/g, "u");
}

interface Rule {
  key: ImportFieldKey;
  aliases: readonly string[];
}

// Each field's own aliases in the order of IMPORT_FIELDS, then the loose ones.
const RULES: readonly Rule[] = [
  ...IMPORT_FIELDS.map(({ key }) => ({ key, aliases: ALIASES[key].map(normalizeHeader) })),
  ...LOOSE_ALIASES.map(([key, alias]) => ({ key, aliases: [normalizeHeader(alias)] })),
];

/**
 * Fields matched by exact header first, then by header prefix; within each, a field's own aliases
 * before the loose ones. A field takes the leftmost column left, and each column goes to one field.
 * When a column other than a "Name" one holds the company (as in the contact export: Name, Vorname,
 * Nachname, Position, Unternehmen), a column headed just "Name" is the contact's full name.
 */
export function guessMapping(headers: readonly string[]): ImportMapping {
  const normalized = headers.map(normalizeHeader);
  const mapping: ImportMapping = {};
  const taken = new Set<number>();
  const passes: ((header: string, alias: string) => boolean)[] = [
    (header, alias) => header === alias,
    (header, alias) => header.startsWith(alias),
  ];
  for (const matches of passes) {
    for (const { key, aliases } of RULES) {
      if (mapping[key] !== undefined) continue;
      const column = normalized.findIndex((header, index) => !taken.has(index) && aliases.some((alias) => matches(header, alias)));
      if (column !== -1) {
        mapping[key] = column;
        taken.add(column);
      }
    }
  }
  const company = mapping.company === undefined ? undefined : normalized[mapping.company];
  if (mapping.contactFullName === undefined && company !== undefined && company !== NAME) {
    const column = normalized.findIndex((header, index) => !taken.has(index) && header === NAME);
    if (column !== -1) mapping.contactFullName = column;
  }
  return mapping;
}

// A German customer list as a sheet: what every cell shows, and the records the import must build
// from it. Texts hold what spreadsheet users type: umlauts, "€", „quotes“, separators, line breaks,
// leading "=", "-", "@" and apostrophes (a tab cannot be typed into a cell: it moves to the next);
// amounts in euro and dates are numbers in German formats.
import type { ImportRecord } from "../../frontend/admin/csv/records";
import type { SheetCell } from "./flatOds";

export const SHEET_HEADERS = [
  "Firma",
  "PLZ",
  "Ort",
  "Website",
  "Typ",
  "Anrede",
  "Titel",
  "Vorname",
  "Nachname",
  "Position",
  "E-Mail",
  "Telefon",
  "Umsatz",
  "Erstkontakt",
  "Notiz",
] as const;

export interface GermanSheet {
  cells: SheetCell[][];
  /** Every cell as the sheet shows it, the header row first. */
  shown: string[][];
  /** The records the import builds with its guessed mapping. */
  records: ImportRecord[];
}

const COMPANIES = [
  "Müller & Söhne GmbH",
  "Muster GmbH, Berlin",
  'Der "Club" e.V.',
  "Nord; Süd Handel",
  "Bäckerei „Zum Löwen“",
  "-Ost Handel",
  "@Home Service",
  "=Summe Sport",
  "'Zur Linde'",
  "'=schon geschützt",
  "Großhandel Weiß – Süd",
  "TSV 1860 e.V.",
  "Fußball-Freunde (Ü40)",
  "Zeile eins\nZeile zwei",
  "€uro Markt",
  "+Plus Sport",
  "Alte  Mühle",
];
const UNICODE_COMPANIES = ["Łódź Sportowy", "Győri ETO", "İstanbul Spor", "⚽ Fußballfreunde 😀", "北京 Handel"];
const CITIES = ["Köln", "Lübeck", "München", "Düsseldorf", "Frankfurt am Main", "Halle (Saale)", "Weißenfels", "Öhringen"];
const TYPES = ["Sportverein", "Verein; gemeinnützig", "Unternehmen", ""];
const SALUTATIONS = ["Herr", "Frau", ""];
const TITLES = ["Dr.", "Prof. Dr.", "", ""];
const FIRST_NAMES = ["Jürgen", "Käthe", "Björn", "Anja", "Zoë", "Hans-Peter", "Günter", ""];
const LAST_NAMES = ["Müller", "Schröder", "Weiß", "Groß", "Nußbaum", "O'Brien", "von Bülow", ""];
const POSITIONS = ["Vorstand, Finanzen", "Geschäftsführerin", "Kassenwart", "=Kassenwart", "- Jugend -", ""];
const PHONES = ["+49 (0)431 123-45", "0431 / 12 34 56", "040 1234567", "+49 40 98765", ""];
const NOTES = ["Rückruf erbeten", "Zeile 1\nZeile 2", 'sagt "Hallo"', "a;b,c|d", "50 % Rabatt", ""];
const AMOUNTS = [734.5, 1234.56, 0, 99999.99, -12.5, 1000000];

const pick = <T>(list: readonly T[], index: number): T => list[index % list.length]!;

function euroText(amount: number): string {
  const [whole, cents] = Math.abs(amount).toFixed(2).split(".");
  const grouped = whole!.replace(/\B(?=(\d{3})+(?!\d))/g, ".");
  return `${amount < 0 ? "-" : ""}${grouped},${cents} €`;
}

const dateOf = (index: number) => `2026-${String((index % 12) + 1).padStart(2, "0")}-${String((index % 28) + 1).padStart(2, "0")}`;
const germanDate = (iso: string) => iso.split("-").reverse().join(".");

/**
 * `count` rows, every fourteenth without a company; `unicode` adds companies outside Windows-1252
 * (for the files that can hold them).
 */
export function germanSheet(count: number, unicode: boolean): GermanSheet {
  const companies = unicode ? [...COMPANIES, ...UNICODE_COMPANIES] : COMPANIES;
  const cells: SheetCell[][] = [[...SHEET_HEADERS]];
  const shown: string[][] = [[...SHEET_HEADERS]];
  const records: ImportRecord[] = [];
  for (let i = 0; i < count; i += 1) {
    const company = i % 14 === 13 ? "" : `${pick(companies, i)}${i >= companies.length ? ` ${i}` : ""}`;
    const city = pick(CITIES, i * 3);
    const website = i % 3 === 0 ? "" : `https://verein-${i}.de/?a=1;b=2`;
    const type = pick(TYPES, i);
    const first = pick(FIRST_NAMES, i * 5);
    const last = pick(LAST_NAMES, i * 7);
    const position = pick(POSITIONS, i);
    const email = i % 5 === 4 ? "" : `kontakt.${i}@verein-${i}.de`;
    const phone = pick(PHONES, i);
    const amount = pick(AMOUNTS, i);
    const date = dateOf(i);
    const texts = [company, i % 4 === 0 ? "01067" : "24103", city, website, type, pick(SALUTATIONS, i), pick(TITLES, i), first, last, position, email, phone];
    const note = pick(NOTES, i);
    cells.push([...texts, { euro: amount }, { date }, note]);
    shown.push([...texts, euroText(amount), germanDate(date), note]);
    if (!company) continue;
    const record: ImportRecord = { row: i + 2, company, city, ...(website ? { website } : {}), ...(type ? { companyType: type } : {}) };
    const fullName = [first, last].filter(Boolean).join(" ");
    if (fullName || email) {
      record.contact = {
        fullName: fullName || email,
        ...(first ? { firstName: first } : {}),
        ...(last ? { lastName: last } : {}),
        ...(position ? { jobTitle: position } : {}),
        ...(email ? { email } : {}),
        ...(phone ? { phone } : {}),
      };
    }
    records.push(record);
  }
  return { cells, shown, records };
}

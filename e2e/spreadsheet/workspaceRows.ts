// A workspace's companies, contacts and leads as the backend's table reads return them, each row with
// the cells its export must show: the values as typed in the app, labels and German dates and amounts
// as the app shows them. Values hold what users type: separators, quotes, line breaks, tabs, cents,
// and texts that start like formulas.
import type { CompanyExportRow, ContactExportRow, LeadExportRow } from "../../frontend/admin/csv/exports";

export interface ExportFixture<Row> {
  rows: Row[];
  /** Per row, its export cells as the app shows the values. */
  cells: string[][];
}

const NAMES = [
  "Muster GmbH, Berlin",
  "Muster GmbH,=1+1",
  "Nord; Süd",
  'Der "Club"',
  "-Ost Handel",
  "@Home Service",
  "=1+1",
  "+SUMME(A1)",
  "Sport\t=1+2",
  "Zeile 1\nZeile 2",
  "'=schon geschützt",
  "'Zur Linde'",
  "Müller & Söhne",
  "Bäckerei „Zum Löwen“",
  '=HYPERLINK("http://x.test";"klick")',
  "TSV Grün-Weiß",
  "-12,5",
];
const CITIES: [string | null, string][] = [
  ["Köln", "Köln"],
  ["Frankfurt, Main", "Frankfurt, Main"],
  ["Halle (Saale)", "Halle (Saale)"],
  [null, ""],
];
// Dates as stored, and as the export writes them (day.month.year without leading zeros, Berlin time).
const CREATED: [string | null, string][] = [
  ["2026-03-05T10:00:00+01:00", "5.3.2026"],
  ["2025-12-31T23:30:00Z", "1.1.2026"],
  [null, ""],
];

const pick = <T>(list: readonly T[], index: number): T => list[index % list.length]!;
// Past the pool, names are told apart by a number (on a line of its own for multi-line names).
const nameOf = (index: number) => `${pick(NAMES, index)}${index >= NAMES.length ? ` ${index}` : ""}`;

const TYPES: [string | null, string][] = [
  ["sports_club", "Sportverein"],
  ["Verein, gemeinnützig", "Verein, gemeinnützig"],
  [null, ""],
];
const WEBSITES = ["https://muster.de/?a=1,2;b=3", null, "www.tsv-grün-weiß.de"];
const LEAGUES = ["Oberliga Nord, Staffel 2", null, "=Kreisliga"];

export function companyRows(count: number): ExportFixture<CompanyExportRow> {
  const rows: CompanyExportRow[] = [];
  const cells: string[][] = [];
  for (let i = 0; i < count; i += 1) {
    const [city, cityText] = pick(CITIES, i);
    const [type, typeText] = pick(TYPES, i);
    const [created, createdText] = pick(CREATED, i);
    const website = pick(WEBSITES, i);
    const league = pick(LEAGUES, i);
    rows.push({ name: nameOf(i), city, website, company_type: type, league, created_at: created });
    cells.push([nameOf(i), cityText, website ?? "", typeText, league ?? "", createdText]);
  }
  return { rows, cells };
}

const PEOPLE: [string, string | null, string | null][] = [
  ["Jürgen Müller", "Jürgen", "Müller"],
  ["Dr. Käthe Schröder", "Dr. Käthe", "Schröder"],
  ["Anja", "Anja", null],
  ["O'Brien, Seán", "Seán", "O'Brien"],
  ["=Kassenwart", null, null],
];
const POSITIONS = ["Vorstand, Finanzen", "Geschäftsführerin", null, "-Jugendwart-", "@Presse"];
const PHONES = ["+49 40 123456-7", "0431 / 12 34 56", null, "+49 (0)30 98765"];

export function contactRows(count: number, companies: number): ExportFixture<ContactExportRow> {
  const rows: ContactExportRow[] = [];
  const cells: string[][] = [];
  for (let i = 0; i < count; i += 1) {
    const [fullName, first, last] = pick(PEOPLE, i);
    const full = `${fullName} ${i}`;
    const position = pick(POSITIONS, i);
    const email = i % 6 === 5 ? null : `kontakt.${i}@verein-${i % companies}.de`;
    const phone = pick(PHONES, i);
    const company = i % 9 === 8 ? null : nameOf(i % companies);
    const decides = i % 4 === 0;
    rows.push({
      full_name: full,
      first_name: first,
      last_name: last,
      job_title: position,
      business_email: email,
      business_phone: phone,
      is_decision_maker: decides,
      companies: company === null ? null : { name: company },
    });
    cells.push([full, first ?? "", last ?? "", position ?? "", company ?? "", email ?? "", phone ?? "", decides ? "ja" : "nein"]);
  }
  return { rows, cells };
}

export const OWNERS = new Map([["u-anna", "Anna Admin"], ["u-jens", "Jens Jensen, Vertrieb"]]);

const STAGES: [string | null, string][] = [
  ["New", "Neu"],
  ["Negotiation", "Verhandlung"],
  [null, "–"],
];
const STATUSES: [string, string][] = [
  ["ACTIVE", "Aktiv"],
  ["WON", "Gewonnen"],
  ["ON_HOLD", "Pausiert"],
];
const PRIORITIES: [string, string][] = [
  ["HIGH", "Hoch"],
  ["MEDIUM", "Mittel"],
  ["URGENT", "Dringend"],
];
const SCORES: [number | null, string][] = [
  [72, "72"],
  [0, "0"],
  [null, ""],
];
// Amounts as the app writes them: German digits, a no-break space before the euro sign.
const VALUES: [number | string | null, string][] = [
  [734.5, "734,50\u00a0€"],
  ["12500", "12.500\u00a0€"],
  [0.99, "0,99\u00a0€"],
  [null, ""],
];
const NEXT_ACTIONS = ["Anrufen, dann Angebot", "=HYPERLINK(1)", null, "Termin\tvereinbaren", "Zeile 1\nZeile 2"];
const ASSIGNED: [string | null, string][] = [
  ["u-anna", "Anna Admin"],
  ["u-jens", "Jens Jensen, Vertrieb"],
  ["u-left", "Unbekannt"],
  [null, "Nicht zugewiesen"],
];
const SOURCES: [string | null, string][] = [
  ["import", "Import"],
  ["event", "Messe/Event"],
  [null, "Unbekannt"],
];

export function leadRows(count: number, companies: number): ExportFixture<LeadExportRow> {
  const rows: LeadExportRow[] = [];
  const cells: string[][] = [];
  for (let i = 0; i < count; i += 1) {
    const company = i % 11 === 10 ? null : { name: nameOf(i % companies), city: pick(CITIES, i % companies)[0] };
    const [stage, stageText] = pick(STAGES, i);
    const [status, statusText] = pick(STATUSES, i);
    const [priority, priorityText] = pick(PRIORITIES, i);
    const [score, scoreText] = pick(SCORES, i);
    const [value, valueText] = pick(VALUES, i);
    const nextAction = pick(NEXT_ACTIONS, i);
    const [due, dueText] = pick(CREATED, i + 1);
    const [owner, ownerText] = pick(ASSIGNED, i);
    const [source, sourceText] = pick(SOURCES, i);
    const [created, createdText] = pick(CREATED, i);
    rows.push({
      status,
      priority,
      score,
      potential_value: value,
      next_action: nextAction,
      next_action_at: due,
      assigned_to: owner,
      source_type: source,
      created_at: created,
      companies: company,
      pipeline_stages: stage === null ? null : { name: stage },
    });
    cells.push([
      company?.name ?? "",
      company?.city ?? "",
      stageText,
      statusText,
      priorityText,
      scoreText,
      valueText,
      nextAction ?? "",
      dueText,
      ownerText,
      sourceText,
      createdText,
    ]);
  }
  return { rows, cells };
}

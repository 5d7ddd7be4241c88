// Writing CSV files for spreadsheets: byte-order mark, ";" between cells, CRLF after every line.

const NEEDS_QUOTES = /[;"\r\n]/;
// Spreadsheets read a cell that begins with one of these as a formula.
const FORMULA_START = /^[=+\-@\t\r]/;
// Signed numbers and phone numbers ("+49 40 123", "-12,5") hold nothing a formula could call.
const PLAIN_NUMBER = /^[+-][\d\s().,/-]*\d[\d\s().,/-]*$/;

/** A text a spreadsheet would run as a formula gets a leading apostrophe, which shows it as text. */
export function guardFormula(text: string): string {
  return FORMULA_START.test(text) && !PLAIN_NUMBER.test(text) ? `'${text}` : text;
}

/**
 * The text a guarded cell stood for: an apostrophe that `guardFormula` would have put before the
 * rest is taken off again, so an export read back in keeps "-Ost GmbH" as it was. An apostrophe that
 * guards nothing (" 'Zur Linde'") is part of the text and stays.
 */
export function unguardFormula(text: string): string {
  if (!text.startsWith("'")) return text;
  const rest = text.slice(1);
  return guardFormula(rest) === text ? rest : text;
}

/** One cell: empty for no value; quoted when it holds ";", a double quote or a line end. */
export function csvCell(value: unknown): string {
  if (value === null || value === undefined) return "";
  const text = guardFormula(String(value));
  return NEEDS_QUOTES.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}

export function toCsv(headers: readonly string[], rows: readonly (readonly unknown[])[]): string {
  const lines = [headers, ...rows].map((cells) => cells.map(csvCell).join(";") + "\r\n");
  return "\uFEFF" + lines.join("");
}

/** The local calendar date as day.month.year without leading zeros; empty for no date. */
export function germanShortDate(iso: string | null | undefined): string {
  if (!iso) return "";
  const day = /^(\d{4})-(\d{2})-(\d{2})$/.exec(iso);
  if (day) return `${Number(day[3])}.${Number(day[2])}.${day[1]}`;
  const date = new Date(iso);
  if (Number.isNaN(date.getTime())) return "";
  return `${date.getDate()}.${date.getMonth() + 1}.${date.getFullYear()}`;
}

// Writing CSV files for spreadsheets: byte-order mark, ";" between cells, CRLF after every line.
import { guardFormula } from "./formulaGuard";

// A spreadsheet's text import splits at semicolons, commas and tabs alike unless told otherwise:
// a cell holding any of them is quoted, as is one with a double quote or a line end.
const NEEDS_QUOTES = /[;,\t"\r\n]/;

/** One cell: empty for no value; quoted when it holds ";", ",", a tab, a double quote or a line end. */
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

// The CSV reader of the import. Spreadsheet exports differ in separator and quoting; these rules read
// them all the same way: a quote may open anywhere in a cell, cells are trimmed inside quotes too,
// blank rows are dropped and a lone carriage return ends a line as a line feed does.

export type CsvSeparator = ";" | "," | "\t";

const SEPARATORS: readonly CsvSeparator[] = [";", ",", "\t"];
const QUOTE = 0x22;
const LF = 0x0a;
const CR = 0x0d;

export interface ParsedCsv {
  rows: string[][];
  /** For each kept row the number a spreadsheet shows for it (the first row of the file is 1). */
  rowNumbers: number[];
}

/** The separator of the first line: the most frequent of ";", "," and tab, the earlier on a tie. */
export function guessSeparator(text: string): CsvSeparator {
  const end = text.indexOf("\n");
  const firstLine = (end === -1 ? text : text.slice(0, end)).replace(/\r$/, "");
  let best: CsvSeparator = ";";
  let bestCount = -1;
  for (const separator of SEPARATORS) {
    const count = firstLine.split(separator).length - 1;
    if (count > bestCount) {
      best = separator;
      bestCount = count;
    }
  }
  return best;
}

/** White space or a line end, as `String.prototype.trim` takes them off a text's ends. */
function isBlank(code: number): boolean {
  if (code <= 0x20) return code === 0x20 || (code >= 0x09 && code <= 0x0d);
  if (code < 0xa0) return false;
  return (
    code === 0xa0 ||
    code === 0x1680 ||
    (code >= 0x2000 && code <= 0x200a) ||
    code === 0x2028 ||
    code === 0x2029 ||
    code === 0x202f ||
    code === 0x205f ||
    code === 0x3000 ||
    code === 0xfeff
  );
}

/** `text.slice(start, end).trim()` with one slice at most. */
function trimmedSlice(text: string, start: number, end: number): string {
  while (start < end && isBlank(text.charCodeAt(start))) start += 1;
  while (end > start && isBlank(text.charCodeAt(end - 1))) end -= 1;
  return start === end ? "" : text.slice(start, end);
}

/** Where `char` next occurs from `from` on, the text's length when it does not. */
function next(text: string, char: string, from: number): number {
  const at = text.indexOf(char, from);
  return at === -1 ? text.length : at;
}

/**
 * Any cell with quotes, from `start`, whose first quoted stretch opens at `quote`: its trimmed text
 * and where it ends.
 */
function readQuotedCell(text: string, start: number, quote: number, sep: number): { value: string; end: number } {
  const length = text.length;
  let value = text.slice(start, quote);
  let i = quote + 1;
  for (;;) {
    const close = text.indexOf('"', i);
    // An unclosed quote runs to the end of the text.
    if (close === -1) return { value: (value + text.slice(i)).trim(), end: length };
    // Two quotes in a row are one quote of the text.
    if (close + 1 < length && text.charCodeAt(close + 1) === QUOTE) {
      value += text.slice(i, close + 1);
      i = close + 2;
      continue;
    }
    value += text.slice(i, close);
    // Outside quotes again, up to the cell's end or the next quoted stretch.
    let j = close + 1;
    while (j < length) {
      const code = text.charCodeAt(j);
      if (code === QUOTE || code === sep || code === LF || code === CR) break;
      j += 1;
    }
    value += text.slice(close + 1, j);
    if (j === length || text.charCodeAt(j) !== QUOTE) return { value: value.trim(), end: j };
    i = j + 1;
  }
}

/** Rows of trimmed cells, blank rows left out, with the spreadsheet row number of each. */
export function parseCsvWithRowNumbers(text: string): ParsedCsv {
  // The byte-order mark holds no separator, so the guess may look at the text as it is.
  const separator = guessSeparator(text);
  const sep = separator.charCodeAt(0);
  const length = text.length;
  const rows: string[][] = [];
  const rowNumbers: number[] = [];
  // A row starts as a copy of an empty row as wide as the one before: no growing, no spare room.
  let emptyRow: string[] = [];
  let row: string[] = [];
  let cells = 0;
  let filled = false;
  let rowCount = 0;

  // The text is searched with indexOf rather than read character by character, which costs more:
  // the next place of each character that ends a plain stretch is kept, and looked for again once
  // the reader has passed it; which of them ends a plain cell follows from those places. No read
  // goes past the text's end: one leaves the engine slower code for every read after it.
  let nextSep = -1;
  let nextLf = -1;
  let nextCr = -1;
  let nextQuote = -1;
  let pos = length > 0 && text.charCodeAt(0) === 0xfeff ? 1 : 0;
  for (;;) {
    // A plain cell ends at the nearest kept place; a quote before it, or at its start, makes it a
    // quoted cell. (At the text's end every place is its length: an empty plain cell.)
    if (nextQuote < pos) nextQuote = next(text, '"', pos);
    let end = pos;
    let quote = pos;
    if (nextQuote !== pos || pos === length) {
      if (nextSep < pos) nextSep = next(text, separator, pos);
      if (nextLf < pos) nextLf = next(text, "\n", pos);
      if (nextCr < pos) nextCr = next(text, "\r", pos);
      end = nextSep < nextLf ? nextSep : nextLf;
      if (nextCr < end) end = nextCr;
      quote = nextQuote < end ? nextQuote : -1;
    }
    // What ends the cell: the separator, CR or LF (LF, too, for the end of the text).
    let code: number;
    let cell: string;
    if (quote === -1) {
      cell = trimmedSlice(text, pos, end);
      code = end === length ? LF : end === nextSep ? sep : end === nextCr ? CR : LF;
    } else {
      // The usual quoted cell, one quoted stretch that is the whole cell, without building its text.
      const close = quote === pos ? text.indexOf('"', pos + 1) : -1;
      const after = close === -1 ? QUOTE : close + 1 === length ? LF : text.charCodeAt(close + 1);
      if (after === sep || after === LF || after === CR) {
        cell = trimmedSlice(text, pos + 1, close);
        end = close + 1;
        code = after;
      } else {
        const read = readQuotedCell(text, pos, quote, sep);
        cell = read.value;
        end = read.end;
        code = end === length ? LF : text.charCodeAt(end);
      }
      // Quoted cells one after the other (every text quoted): the next one's quote, without a search.
      if (end + 1 < length && text.charCodeAt(end + 1) === QUOTE) nextQuote = end + 1;
    }
    if (cells < row.length) row[cells] = cell;
    else row.push(cell);
    cells += 1;
    if (cell !== "") filled = true;

    const atEnd = end === length;
    if (code === sep) {
      pos = end + 1;
      continue;
    }
    rowCount += 1;
    if (cells < row.length) row.length = cells;
    if (filled) {
      rows.push(row);
      rowNumbers.push(rowCount);
    }
    if (atEnd) break;
    if (emptyRow.length !== cells) emptyRow = Array.from({ length: cells }, () => "");
    row = emptyRow.slice();
    cells = 0;
    filled = false;
    pos = code === CR && end + 1 < length && text.charCodeAt(end + 1) === LF ? end + 2 : end + 1;
  }
  return { rows, rowNumbers };
}

/** Rows of trimmed cells, blank rows left out. */
export function parseCsv(text: string): string[][] {
  return parseCsvWithRowNumbers(text).rows;
}

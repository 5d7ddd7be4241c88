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

/** Rows of trimmed cells, blank rows left out, with the spreadsheet row number of each. */
export function parseCsvWithRowNumbers(input: string): ParsedCsv {
  const text = input.startsWith("\uFEFF") ? input.slice(1) : input;
  const separator = guessSeparator(text);
  const rows: string[][] = [];
  const rowNumbers: number[] = [];
  let row: string[] = [];
  let cell = "";
  let quoted = false;
  let rowCount = 0;

  const endCell = () => {
    row.push(cell.trim());
    cell = "";
  };
  const endRow = () => {
    endCell();
    rowCount += 1;
    if (row.some((value) => value !== "")) {
      rows.push(row);
      rowNumbers.push(rowCount);
    }
    row = [];
  };

  // Plain stretches are copied as slices rather than character by character.
  const sep = separator.charCodeAt(0);
  const length = text.length;
  let run = 0;
  let i = 0;
  while (i < length) {
    if (quoted) {
      // An unclosed quote runs to the end of the text.
      const close = text.indexOf('"', i);
      if (close === -1) break;
      cell += text.slice(run, close);
      if (text.charCodeAt(close + 1) === QUOTE) {
        cell += '"';
        i = close + 2;
      } else {
        quoted = false;
        i = close + 1;
      }
      run = i;
      continue;
    }
    const code = text.charCodeAt(i);
    if (code === QUOTE || code === sep || code === LF || code === CR) {
      cell += text.slice(run, i);
      if (code === QUOTE) quoted = true;
      else if (code === sep) endCell();
      else {
        if (code === CR && text.charCodeAt(i + 1) === LF) i += 1;
        endRow();
      }
      i += 1;
      run = i;
    } else {
      i += 1;
    }
  }
  cell += text.slice(run, length);
  if (cell !== "" || row.length > 0) endRow();
  return { rows, rowNumbers };
}

/** Rows of trimmed cells, blank rows left out. */
export function parseCsv(text: string): string[][] {
  return parseCsvWithRowNumbers(text).rows;
}

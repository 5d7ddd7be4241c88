// A picked file checked and split into headers and data rows, or the reason it cannot be imported.
import { decodeCsvBytes } from "./decodeCsvBytes";
import { isOwnExportHeader } from "./exportHeaders";
import { unguardFormula } from "./formulaGuard";
import { parseCsvWithRowNumbers } from "./parseCsv";

export const MAX_IMPORT_ROWS = 2000;

export const NO_DATA_ROWS = "Die Datei enthält keine Datenzeilen. Erste Zeile = Überschriften.";
export const TOO_MANY_ROWS = `Bitte höchstens ${MAX_IMPORT_ROWS} Zeilen pro Datei importieren.`;
export const UNREADABLE_FILE = "Die Datei konnte nicht gelesen werden. Bitte als CSV speichern.";

export interface ImportFile {
  headers: string[];
  rows: string[][];
  /** The spreadsheet row number of each data row. */
  rowNumbers: number[];
}

// A file of this system's exports is read back as the values it was written from: the formula
// guard's apostrophes come off. Any other file keeps the apostrophes its user typed.
function ownExportValues(rows: string[][]): string[][] {
  return rows.map((cells) => cells.map((cell) => unguardFormula(cell).trim()));
}

export type ImportFileResult = { ok: true; file: ImportFile } | { ok: false; message: string };

export function readImportFile(bytes: Uint8Array): ImportFileResult {
  let parsed;
  try {
    parsed = parseCsvWithRowNumbers(decodeCsvBytes(bytes));
  } catch {
    return { ok: false, message: UNREADABLE_FILE };
  }
  const [headers, ...rows] = parsed.rows;
  if (!headers || rows.length === 0) return { ok: false, message: NO_DATA_ROWS };
  if (rows.length > MAX_IMPORT_ROWS) return { ok: false, message: TOO_MANY_ROWS };
  return {
    ok: true,
    file: { headers, rows: isOwnExportHeader(headers) ? ownExportValues(rows) : rows, rowNumbers: parsed.rowNumbers.slice(1) },
  };
}

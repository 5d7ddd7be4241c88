// A German customer list saved by LibreOffice Calc as CSV, in the variants users pick in its save
// dialog, read by the import as the import screen reads a picked file: every cell as the sheet shows
// it, every column mapped by its header, every record as the sheet holds it.
import { mkdir, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { guessMapping } from "../../frontend/admin/csv/importFields";
import { readImportFile } from "../../frontend/admin/csv/importFile";
import { toRecords } from "../../frontend/admin/csv/records";
import { flatOds } from "./flatOds";
import { germanSheet, type GermanSheet } from "./germanSheet";
import { CHARSET, convert, CSV_FILTER, saveFilterOptions, type CsvSaveOptions } from "./libreOffice";

interface Variant extends CsvSaveOptions {
  name: string;
  /** Whether the file can hold characters outside Windows-1252. */
  unicode: boolean;
  extension: "csv" | "txt";
}

const VARIANTS: Variant[] = [
  { name: "Semikolon, Windows-1252", separator: ";", charset: CHARSET.windows1252, quoteAllText: false, unicode: false, extension: "csv" },
  { name: "Komma, Windows-1252", separator: ",", charset: CHARSET.windows1252, quoteAllText: false, unicode: false, extension: "csv" },
  { name: "Komma, Windows-1252, alle Texte in Anführungszeichen", separator: ",", charset: CHARSET.windows1252, quoteAllText: true, unicode: false, extension: "csv" },
  { name: "Semikolon, UTF-8", separator: ";", charset: CHARSET.utf8, quoteAllText: false, unicode: true, extension: "csv" },
  { name: "Komma, UTF-8", separator: ",", charset: CHARSET.utf8, quoteAllText: false, unicode: true, extension: "csv" },
  { name: "Semikolon, UTF-8, alle Texte in Anführungszeichen", separator: ";", charset: CHARSET.utf8, quoteAllText: true, unicode: true, extension: "csv" },
  // "Unicode-Text": UTF-16 with its byte-order mark, tabs between cells.
  { name: "Unicode-Text (UTF-16, Tabulator)", separator: "\t", charset: CHARSET.utf16, quoteAllText: true, unicode: true, extension: "txt" },
];

const UTF8_MARK = Buffer.from([0xef, 0xbb, 0xbf]);
const ROWS = 300;

let folder: string;
const saved = new Map<string, { bytes: Buffer; sheet: GermanSheet }>();

beforeAll(async () => {
  folder = await mkdtemp(join(tmpdir(), "rivo-csv-saved-"));
  const sheets = { latin: germanSheet(ROWS, false), unicode: germanSheet(ROWS, true) };
  for (const [name, sheet] of Object.entries(sheets)) await writeFile(join(folder, `${name}.fods`), flatOds("Kunden", sheet.cells));
  await Promise.all(
    VARIANTS.map(async (variant, index) => {
      const outDir = join(folder, `variant-${index}`);
      await mkdir(outDir);
      const sheetName = variant.unicode ? "unicode" : "latin";
      await convert({
        inputs: [join(folder, `${sheetName}.fods`)],
        convertTo: `${variant.extension}:${CSV_FILTER}:${saveFilterOptions(variant)}`,
        outDir,
      });
      const bytes = await readFile(join(outDir, `${sheetName}.${variant.extension}`));
      saved.set(variant.name, { bytes, sheet: sheets[sheetName] });
      // LibreOffice 7.4 writes UTF-8 without a byte-order mark; the same file with one is what other
      // programs save as "CSV UTF-8".
      if (variant.charset === CHARSET.utf8 && !variant.quoteAllText) {
        saved.set(`${variant.name} mit Byte-Order-Mark`, { bytes: Buffer.concat([UTF8_MARK, bytes]), sheet: sheets[sheetName] });
      }
    }),
  );
}, 300_000);

afterAll(async () => {
  if (folder) await rm(folder, { recursive: true, force: true });
});

const variantNames = [...VARIANTS.flatMap((variant) => (variant.charset === CHARSET.utf8 && !variant.quoteAllText ? [variant.name, `${variant.name} mit Byte-Order-Mark`] : [variant.name]))];

describe("a sheet LibreOffice saved as CSV", () => {
  it("is saved as the variant asks", () => {
    const start = (name: string) => [...saved.get(name)!.bytes.subarray(0, 3)];
    expect(start("Unicode-Text (UTF-16, Tabulator)").slice(0, 2)).toEqual([0xff, 0xfe]);
    expect(start("Semikolon, UTF-8 mit Byte-Order-Mark")).toEqual([...UTF8_MARK]);
    expect(start("Semikolon, UTF-8")).not.toEqual([...UTF8_MARK]);
    // "ü" as one byte in Windows-1252, two in UTF-8.
    expect(saved.get("Semikolon, Windows-1252")!.bytes.includes(0xfc)).toBe(true);
    expect(saved.get("Semikolon, UTF-8")!.bytes.includes(Buffer.from("ü"))).toBe(true);
  });

  it.each(variantNames)("%s: every cell reads as the sheet shows it, every record as the sheet holds it", (name) => {
    const { bytes, sheet } = saved.get(name)!;
    const read = readImportFile(new Uint8Array(bytes));
    if (!read.ok) throw new Error(`${name}: ${read.message}`);
    const [headers, ...rows] = sheet.shown;
    expect(read.file.headers).toEqual(headers);
    expect(read.file.rows).toHaveLength(rows.length);
    rows.forEach((cells, index) => expect(read.file.rows[index], `row ${index + 2}`).toEqual(cells));
    const mapping = guessMapping(read.file.headers);
    expect(mapping).toEqual({ company: 0, city: 2, website: 3, companyType: 4, firstName: 7, lastName: 8, jobTitle: 9, email: 10, phone: 11 });
    expect(toRecords(read.file.rows, mapping, read.file.rowNumbers)).toEqual(sheet.records);
  });
});

// CSV cells and files of the exports, and their round trip through the import's reader and a
// reference parser.
import { parse as referenceParse } from "csv-parse/sync";
import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { COMPANY_EXPORT_HEADERS } from "./exportHeaders";
import { guardFormula, unguardFormula } from "./formulaGuard";
import { guessMapping } from "./importFields";
import { readImportFile } from "./importFile";
import { parseCsv } from "./parseCsv";
import { toRecords } from "./records";
import { csvCell, germanShortDate, toCsv } from "./toCsv";

// What a spreadsheet's text import does unless told otherwise: split at semicolons, commas and tabs.
const spreadsheetRead = (text: string) => referenceParse(text, { delimiter: [";", ",", "\t"], bom: true, record_delimiter: "\r\n" }) as string[][];
const encode = (text: string) => new TextEncoder().encode(text);

describe("csvCell", () => {
  it.each<[string, unknown, string]>([
    ["no value", null, ""],
    ["undefined", undefined, ""],
    ["a number", 12.5, "12.5"],
    ["a boolean", false, "false"],
    ["plain text", "TSV Kiel", "TSV Kiel"],
    ["a semicolon forces quotes", "Nord; Süd", '"Nord; Süd"'],
    ["a double quote is doubled", 'Der "Club"', '"Der ""Club"""'],
    ["a line feed", "a\nb", '"a\nb"'],
    ["a carriage return inside", "a\rb", '"a\rb"'],
    ["a comma forces quotes", "Meyer, Anna", '"Meyer, Anna"'],
    ["an amount with cents", "734,50 €", '"734,50 €"'],
    ["a tab inside forces quotes", "a\tb", '"a\tb"'],
    ["a formula behind a comma stays in its cell", "Muster GmbH,=1+1", '"Muster GmbH,=1+1"'],
    ["a formula behind a tab stays in its cell", "Muster\t=1+2", '"Muster\t=1+2"'],
    ["blanks at the ends force no quotes", "  x  ", "  x  "],
    ["a formula gets an apostrophe", "=1+1", "'=1+1"],
    ["a function call", "=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""],
    ["a plus formula", "+SUM(A1)", "'+SUM(A1)"],
    ["a minus formula", "-2+3+cmd|' /C calc'!A0", "'-2+3+cmd|' /C calc'!A0"],
    ["an at sign", "@SUMME(A1)", "'@SUMME(A1)"],
    ["a leading tab", "\t=1", "\"'\t=1\""],
    ["a leading carriage return", "\r=1", "\"'\r=1\""],
    ["a phone number stays", "+49 40 123456-7", "+49 40 123456-7"],
    ["a phone number with brackets", "+49 (0)40 / 12 34", "+49 (0)40 / 12 34"],
    ["a negative amount stays unguarded", "-12,5", "\"-12,5\""],
    ["a lone minus is guarded", "-", "'-"],
    ["a minus before words is guarded", "- erledigt", "'- erledigt"],
    ["an e-mail with @ inside stays", "info@tsv.de", "info@tsv.de"],
    ["an apostrophe typed before a formula gets the guard too", "'=schon geschützt", "''=schon geschützt"],
    ["an apostrophe before plain text stays alone", "'Zur Linde'", "'Zur Linde'"],
  ])("%s", (_name, value, expected) => {
    expect(csvCell(value)).toBe(expected);
  });

  it("guards only the start of a text", () => {
    expect(guardFormula("Summe =1+1")).toBe("Summe =1+1");
  });
});

describe("unguardFormula", () => {
  it.each<[string, string]>([
    ["'-Ost GmbH", "-Ost GmbH"],
    ["'@home", "@home"],
    ["'-", "-"],
    ["'=1+1", "=1+1"],
    ["''=schon geschützt", "'=schon geschützt"],
    // An apostrophe that guards nothing is the text's own.
    ["'Zur Linde'", "'Zur Linde'"],
    ["'-12,5", "'-12,5"],
    ["'+49 40 123", "'+49 40 123"],
    ["-Ost GmbH", "-Ost GmbH"],
    ["'", "'"],
  ])("%j reads as %j", (text, original) => {
    expect(unguardFormula(text)).toBe(original);
  });
});

describe("importing an export", () => {
  // Company and place of each record, as the import screen builds them from a file.
  const imported = (text: string) => {
    const read = readImportFile(encode(text));
    if (!read.ok) throw new Error(read.message);
    return toRecords(read.file.rows, guessMapping(read.file.headers)).map((record) => [record.company, record.city]);
  };

  it("gives the values that were exported, apostrophes typed by users included", () => {
    const names = ["-Ost GmbH", "@home", "-", "=Summe", "TSV Kiel", "'Zur Linde'", "+49 40 123", "'=schon geschützt", "''@zwei", "Meyer, Anna"];
    const text = toCsv(COMPANY_EXPORT_HEADERS, names.map((name) => [name, "Kiel"]));
    expect(imported(text)).toEqual(names.map((name) => [name, "Kiel"]));
  });

  it("keeps every apostrophe of a file that is not an export", () => {
    const text = "Firma;Ort\r\n'=schon geschützt;Kiel\r\n'-Ost Handel;'@Home\r\n";
    expect(imported(text)).toEqual([["'=schon geschützt", "Kiel"], ["'-Ost Handel", "'@Home"]]);
  });

  // Any value, apostrophes and formula starts included, comes back from the export's own file.
  it("round-trips generated values", () => {
    const value = fc
      .string({ unit: fc.constantFrom("'", "=", "+", "-", "@", "a", "1", " ", ",", ";", "\t"), maxLength: 8 })
      .map((text) => text.trim())
      .filter((text) => text !== "");
    fc.assert(
      fc.property(fc.array(fc.tuple(value, value), { minLength: 1, maxLength: 6 }), (rows) => {
        expect(imported(toCsv(COMPANY_EXPORT_HEADERS, rows))).toEqual(rows);
      }),
      { numRuns: 300 },
    );
  });
});

describe("toCsv", () => {
  it("writes the mark, the header and CRLF after every line", () => {
    expect(toCsv(["Name", "Ort"], [["A", "Kiel"], ["B; C", null]])).toBe('\uFEFFName;Ort\r\nA;Kiel\r\n"B; C";\r\n');
  });

  it("writes the mark and the header line for no rows", () => {
    expect(toCsv(["Name", "Vorname"], [])).toBe("\uFEFFName;Vorname\r\n");
  });

  // Generated tables come back unchanged through the import's own reader, through the reference
  // parser and through a reader that splits at semicolons, commas and tabs, as a spreadsheet's
  // default text import does; texts that would start a formula come back with their apostrophe.
  // Headers are plain words, as the exports' own are: the reader guesses the separator from the
  // header line.
  it("round-trips generated tables", () => {
    const cell = fc
      .string({ unit: fc.constantFrom("a", "Ü", "ß", "€", " ", ";", ",", "\t", '"', "\n", "\r", "=", "+", "-", "@", "'", "1"), maxLength: 10 })
      .map((text) => text.trim())
      .filter((text) => text !== "");
    const header = fc.string({ unit: fc.constantFrom("a", "Ä", "ß", " "), maxLength: 8 }).map((text) => `H${text.trim()}`);
    const table = fc.integer({ min: 1, max: 4 }).chain((width) =>
      fc.tuple(
        fc.array(header, { minLength: width, maxLength: width }),
        fc.array(fc.array(cell, { minLength: width, maxLength: width }), { maxLength: 6 }),
      ),
    );
    fc.assert(
      fc.property(table, ([headers, rows]) => {
        const text = toCsv(headers, rows);
        const expected = [headers, ...rows].map((cells) => cells.map(guardFormula));
        expect(parseCsv(text)).toEqual(expected.map((cells) => cells.map((value) => value.trim())));
        const reference = referenceParse(text, { delimiter: ";", bom: true, record_delimiter: "\r\n" }) as string[][];
        expect(reference).toEqual(expected);
        expect(spreadsheetRead(text)).toEqual(expected);
      }),
      { numRuns: 200 },
    );
  }, 60_000);
});

describe("germanShortDate", () => {
  it.each([
    ["a timestamp", "2026-03-05T10:00:00", "5.3.2026"],
    ["a date", "2026-12-01", "1.12.2026"],
    ["nothing", null, ""],
    ["an unreadable text", "morgen", ""],
  ])("%s", (_name, value, expected) => {
    expect(germanShortDate(value)).toBe(expected);
  });
});

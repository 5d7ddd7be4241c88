// CSV cells and files of the exports, and their round trip through the import's reader and a
// reference parser.
import { parse as referenceParse } from "csv-parse/sync";
import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { parseCsv } from "./parseCsv";
import { toRecords } from "./records";
import { csvCell, germanShortDate, guardFormula, toCsv, unguardFormula } from "./toCsv";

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
    ["a comma forces no quotes", "Meyer, Anna", "Meyer, Anna"],
    ["a tab inside forces no quotes", "a\tb", "a\tb"],
    ["blanks at the ends force no quotes", "  x  ", "  x  "],
    ["a formula gets an apostrophe", "=1+1", "'=1+1"],
    ["a function call", "=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""],
    ["a plus formula", "+SUM(A1)", "'+SUM(A1)"],
    ["a minus formula", "-2+3+cmd|' /C calc'!A0", "'-2+3+cmd|' /C calc'!A0"],
    ["an at sign", "@SUMME(A1)", "'@SUMME(A1)"],
    ["a leading tab", "\t=1", "'\t=1"],
    ["a leading carriage return", "\r=1", "\"'\r=1\""],
    ["a phone number stays", "+49 40 123456-7", "+49 40 123456-7"],
    ["a phone number with brackets", "+49 (0)40 / 12 34", "+49 (0)40 / 12 34"],
    ["a negative amount stays", "-12,5", "-12,5"],
    ["a lone minus is guarded", "-", "'-"],
    ["a minus before words is guarded", "- erledigt", "'- erledigt"],
    ["an e-mail with @ inside stays", "info@tsv.de", "info@tsv.de"],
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
    // An apostrophe that guards nothing is the text's own.
    ["'Zur Linde'", "'Zur Linde'"],
    ["'-12,5", "'-12,5"],
    ["'+49 40 123", "'+49 40 123"],
    ["-Ost GmbH", "-Ost GmbH"],
    ["'", "'"],
  ])("%j reads as %j", (text, original) => {
    expect(unguardFormula(text)).toBe(original);
  });

  it("gives an import of an export the values that were exported", () => {
    const names = ["-Ost GmbH", "@home", "-", "=Summe", "TSV Kiel", "'Zur Linde'", "+49 40 123"];
    const text = toCsv(["Firma", "Ort"], names.map((name) => [name, "Kiel"]));
    const [, ...rows] = parseCsv(text);
    expect(toRecords(rows, { company: 0, city: 1 }).map((r) => r.company)).toEqual(names);
  });
});

describe("toCsv", () => {
  it("writes the mark, the header and CRLF after every line", () => {
    expect(toCsv(["Name", "Ort"], [["A", "Kiel"], ["B; C", null]])).toBe('\uFEFFName;Ort\r\nA;Kiel\r\n"B; C";\r\n');
  });

  it("writes the mark and the header line for no rows", () => {
    expect(toCsv(["Name", "Vorname"], [])).toBe("\uFEFFName;Vorname\r\n");
  });

  // Generated tables come back unchanged through the import's own reader and through the reference
  // parser; texts that would start a formula come back with their apostrophe. Headers are plain words,
  // as the exports' own are: the reader guesses the separator from the header line.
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

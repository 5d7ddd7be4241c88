// Decoding, separator guessing, parsing and the file checks of the import.
import { parse as referenceParse } from "csv-parse/sync";
import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { decodeCsvBytes } from "./decodeCsvBytes";
import { MAX_IMPORT_ROWS, NO_DATA_ROWS, readImportFile, TOO_MANY_ROWS, UNREADABLE_FILE } from "./importFile";
import { guessSeparator, parseCsv, parseCsvWithRowNumbers } from "./parseCsv";

const utf8 = (text: string) => new TextEncoder().encode(text);
const bytes = (...values: (number | string)[]) =>
  Uint8Array.from(values.flatMap((value) => (typeof value === "string" ? [...utf8(value)] : [value])));
// UTF-16 code units in the given byte order, each character's as they come.
const utf16 = (order: "le" | "be", text: string) =>
  Uint8Array.from([...text].flatMap((char) => {
    const units = char.length === 2 ? [char.charCodeAt(0), char.charCodeAt(1)] : [char.charCodeAt(0)];
    return units.flatMap((unit) => (order === "le" ? [unit & 0xff, unit >> 8] : [unit >> 8, unit & 0xff]));
  }));

describe("decodeCsvBytes", () => {
  it.each([
    ["UTF-8 umlauts", utf8("Müller;Straße"), "Müller;Straße"],
    ["UTF-8 with its byte-order mark", bytes(0xef, 0xbb, 0xbf, "Köln"), "Köln"],
    ["Windows-1252 ü as one byte", bytes("M", 0xfc, "ller"), "Müller"],
    ["Windows-1252 umlauts and ß", bytes(0xc4, 0xd6, 0xdc, 0xe4, 0xf6, 0xdf), "ÄÖÜäöß"],
    ["Windows-1252 euro sign", bytes(0x80, " 5"), "€ 5"],
    ["Windows-1252 quotes and dashes", bytes(0x84, "a", 0x93, 0x96, 0x97), "„a“–—"],
    ["the five undefined bytes keep their number", bytes(0x81, 0x8d, 0x8f, 0x90, 0x9d), "\x81\x8d\x8f\x90\x9d"],
    ["a mark before Windows-1252 text stays", bytes(0xef, 0xbb, 0xbf, 0xfc), "ï»¿ü"],
    ["one invalid byte anywhere switches the whole file", bytes("Grüße ", 0xe9), "GrÃ¼ÃŸe é"],
    ["a U+FFFD character in valid UTF-8 stays UTF-8", utf8("Stra\uFFFDe;Straße;Köln"), "Stra\uFFFDe;Straße;Köln"],
    ["a cut-off sequence at the end is invalid UTF-8", bytes("Gr", 0xc3), "GrÃ"],
    ["UTF-16 little-endian with its mark", utf16("le", "\uFEFFFirma\tOrt\r\nMüller €\t„Köln“ 🎉"), "Firma\tOrt\r\nMüller €\t„Köln“ 🎉"],
    ["UTF-16 big-endian with its mark", utf16("be", "\uFEFFFirma\tOrt\nŁódź\tß"), "Firma\tOrt\nŁódź\tß"],
  ])("%s", (_name, input, expected) => {
    expect(decodeCsvBytes(input)).toBe(expected);
  });

  it.each([
    ["UTF-16 with a lone surrogate", utf16("le", "\uFEFFFirma\uD800")],
    ["UTF-16 with an odd byte at the end", Uint8Array.from([...utf16("le", "\uFEFFFirma"), 0x41])],
    ["UTF-16 without its mark (NUL in every other byte)", utf16("le", "Firma\tOrt")],
    ["a binary file", bytes("PK", 0x03, 0x04, 0x14, 0x00, 0x00, 0x00, 0x08, 0x00)],
  ])("refuses %s", (_name, input) => {
    expect(() => decodeCsvBytes(input)).toThrow();
  });

  it("reads long Windows-1252 files whole", () => {
    const long = new Uint8Array(100_000).fill(0xe4);
    expect(decodeCsvBytes(long)).toBe("ä".repeat(100_000));
  });
});

describe("guessSeparator", () => {
  it.each([
    ["two semicolons and two commas", "a;b,c;d,e", ";"],
    ["three commas and one semicolon", "a,b,c;d,e", ","],
    ["tabs win by count", "a\tb\tc;d", "\t"],
    ["a comma and a tab tie: the comma", "a,b\tc", ","],
    ["none of them: the semicolon", "Firma", ";"],
    ["only the first line counts", "Firma\na,b,c,d", ";"],
    ["a carriage return before the line feed", "a,b\r\nx;y;z", ","],
    ["separators inside quotes count too", '"a;b;c",d,e', ";"],
  ])("%s", (_name, text, expected) => {
    expect(guessSeparator(text)).toBe(expected);
  });
});

describe("parseCsv", () => {
  it.each([
    ["semicolons and LF", "a;b\nc;d\n", [["a", "b"], ["c", "d"]]],
    ["CRLF counts as one line end", "a;b\r\nc;d\r\n", [["a", "b"], ["c", "d"]]],
    ["a lone carriage return ends a line", "a;b\rc;d", [["a", "b"], ["c", "d"]]],
    ["the last line without line end", "a;b\nc;d", [["a", "b"], ["c", "d"]]],
    ["two double quotes give one", 'a\n"sagt ""Hallo"""', [["a"], ['sagt "Hallo"']]],
    ["the separator inside quotes", 'a;b\n"Nord; Süd";x', [["a", "b"], ["Nord; Süd", "x"]]],
    ["line ends inside quotes", 'a;b\n"Zeile 1\r\nZeile 2\nZeile 3";x', [["a", "b"], ["Zeile 1\r\nZeile 2\nZeile 3", "x"]]],
    ["cells are trimmed, inside quotes too", 'a;b\n  x  ;"  y  "', [["a", "b"], ["x", "y"]]],
    ["a quote later in a cell keeps the text before it", 'a;b\nab"c;d"e;f', [["a", "b"], ["abc;de", "f"]]],
    ["an unclosed quote runs to the end", 'a;b\n"x;y\nz', [["a", "b"], ["x;y\nz"]]],
    ["blank rows are dropped", "a;b\n\n;\n  ;  \nc;d\n", [["a", "b"], ["c", "d"]]],
    ["empty cells between separators stay", "a;b;c\n;x;", [["a", "b", "c"], ["", "x", ""]]],
    ["a leading byte-order mark is dropped", "\uFEFFFirma;Ort", [["Firma", "Ort"]]],
    ["commas", "Firma,Ort\nTSV,Kiel", [["Firma", "Ort"], ["TSV", "Kiel"]]],
    ["tabs", "Firma\tOrt\nTSV\tKiel", [["Firma", "Ort"], ["TSV", "Kiel"]]],
    ["nothing at all", "", []],
  ])("%s", (_name, text, expected) => {
    expect(parseCsv(text)).toEqual(expected);
  });

  // The reader trims by its own table of blanks: it must take off exactly what trim() does.
  it("trims every UTF-16 unit as String.prototype.trim does, outside and inside quotes", () => {
    const units = Array.from({ length: 0x10000 }, (_, code) => String.fromCharCode(code)).filter((unit) => !'";\r\n'.includes(unit));
    const text = ["Firma;Ort", ...units.map((unit) => `${unit}x${unit};"${unit}y${unit}"`)].join("\n");
    const rows = parseCsv(text).slice(1);
    const wrong = units.filter((unit, i) => rows[i]?.[0] !== `${unit}x${unit}`.trim() || rows[i]?.[1] !== `${unit}y${unit}`.trim());
    expect(rows).toHaveLength(units.length);
    expect(wrong.map((unit) => unit.charCodeAt(0).toString(16))).toEqual([]);
  });

  it("numbers rows as a spreadsheet does, blank and multi-line rows included", () => {
    const { rows, rowNumbers } = parseCsvWithRowNumbers('Firma\nA\n\n"B\nzwei Zeilen"\n;\nC\n');
    expect(rows.map((row) => row[0])).toEqual(["Firma", "A", "B\nzwei Zeilen", "C"]);
    expect(rowNumbers).toEqual([1, 2, 4, 6]);
  });

  // Files written the usual way (quotes around whole cells only, no blanks at a cell's ends) read
  // the same as with a widely used CSV library.
  it("reads generated files as the reference parser does", () => {
    const plainCell = fc.string({ unit: fc.constantFrom("a", "ü", " ", ";", ",", "\t", '"', "\n", "\r\n", "€", "x"), maxLength: 12 })
      .map((text) => text.trim())
      .filter((text) => text !== "");
    const table = fc.array(fc.array(plainCell, { minLength: 3, maxLength: 3 }), { minLength: 1, maxLength: 8 });
    fc.assert(
      fc.property(table, fc.constantFrom(";", ",", "\t"), fc.constantFrom("\n", "\r\n"), (rows, separator, lineEnd) => {
        const quote = (cell: string) => (/[;,\t"\r\n]/.test(cell) ? `"${cell.replace(/"/g, '""')}"` : cell);
        // The separator is guessed from the first line: a header that names it twice.
        const header = ["Firma", "Ort", "Typ"];
        const text = [header, ...rows].map((cells) => cells.map(quote).join(separator)).join(lineEnd) + lineEnd;
        const reference = referenceParse(text, { delimiter: separator, relax_column_count: true }) as string[][];
        expect(parseCsv(text)).toEqual(reference.map((cells) => cells.map((cell) => cell.trim())));
      }),
      { numRuns: 200 },
    );
  }, 60_000);
});

describe("readImportFile", () => {
  const rowsOf = (count: number) => utf8(["Firma;Ort", ...Array.from({ length: count }, (_, i) => `Verein ${i};Kiel`)].join("\n"));

  it.each([
    ["an empty file", utf8(""), NO_DATA_ROWS],
    ["a header only", utf8("Firma;Ort\n"), NO_DATA_ROWS],
    ["blank lines below the header only", utf8("Firma;Ort\n;\n\n"), NO_DATA_ROWS],
    [`${MAX_IMPORT_ROWS + 1} data rows`, rowsOf(MAX_IMPORT_ROWS + 1), TOO_MANY_ROWS],
  ])("refuses %s", (_name, input, message) => {
    expect(readImportFile(input)).toEqual({ ok: false, message });
  });

  it(`takes ${MAX_IMPORT_ROWS} data rows with their row numbers`, () => {
    const result = readImportFile(rowsOf(MAX_IMPORT_ROWS));
    if (!result.ok) throw new Error(result.message);
    expect(result.file.headers).toEqual(["Firma", "Ort"]);
    expect(result.file.rows).toHaveLength(MAX_IMPORT_ROWS);
    expect(result.file.rowNumbers.slice(0, 2)).toEqual([2, 3]);
    expect(result.file.rowNumbers.at(-1)).toBe(MAX_IMPORT_ROWS + 1);
  });

  it("reads a spreadsheet's Unicode text: UTF-16, tabs, every text quoted", () => {
    const result = readImportFile(utf16("le", '\uFEFF"Firma"\t"Ort"\n"Müller; Söhne, ""GmbH"""\t"Köln"\n'));
    expect(result).toMatchObject({ ok: true, file: { headers: ["Firma", "Ort"], rows: [['Müller; Söhne, "GmbH"', "Köln"]] } });
  });

  it.each([
    ["a UTF-16 file without its mark", utf16("le", "Firma\tOrt\nTSV\tKiel\n")],
    ["a long one as well, before the row count", utf16("le", ["Firma\tOrt", ...Array.from({ length: 3000 }, () => "TSV\tKiel")].join("\n"))],
    ["broken UTF-16", utf16("le", "\uFEFFFirma\tOrt\nTSV\uDC00\tKiel\n")],
  ])("refuses %s as unreadable", (_name, input) => {
    expect(readImportFile(input)).toEqual({ ok: false, message: UNREADABLE_FILE });
  });

  it("reads a Windows-1252 file with a semicolon", () => {
    const result = readImportFile(bytes("Firma;Ort\nTSV M", 0xfc, "nchen;M", 0xfc, "nchen\n"));
    expect(result).toMatchObject({ ok: true, file: { rows: [["TSV München", "München"]] } });
  });
});

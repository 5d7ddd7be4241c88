// Spreadsheets as flat OpenDocument files (.fods, one XML file): a German sheet written for
// LibreOffice to save as CSV, and the cells of a sheet LibreOffice made from a CSV file read back.

/** A cell to write: a text, an amount in euro (shown "1.234,50 €"), a date (shown "05.03.2026") or nothing. */
export type SheetCell = string | { euro: number } | { date: string } | null;

const NS = {
  office: "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
  table: "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
  text: "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
};

const escapeXml = (text: string) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");

// One paragraph per line; runs of blanks as the element OpenDocument keeps them in.
function paragraphs(text: string): string {
  return text
    .split("\n")
    .map((line) => `<text:p>${escapeXml(line).replace(/ {2,}/g, (blanks) => ` <text:s text:c="${blanks.length - 1}"/>`)}</text:p>`)
    .join("");
}

function cellXml(cell: SheetCell): string {
  if (cell === null || cell === "") return "<table:table-cell/>";
  if (typeof cell === "string") return `<table:table-cell office:value-type="string">${paragraphs(cell)}</table:table-cell>`;
  if ("euro" in cell) {
    return `<table:table-cell table:style-name="euro" office:value-type="currency" office:currency="EUR" office:value="${cell.euro}"/>`;
  }
  return `<table:table-cell table:style-name="date" office:value-type="date" office:date-value="${cell.date}"/>`;
}

/** A one-sheet document in German with the number formats the cells use. */
export function flatOds(sheetName: string, rows: readonly (readonly SheetCell[])[]): string {
  const body = rows.map((cells) => `<table:table-row>${cells.map(cellXml).join("")}</table:table-row>`).join("\n");
  return `<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="${NS.office}" xmlns:table="${NS.table}" xmlns:text="${NS.text}"
  xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
  xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
  office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:styles>
  <style:default-style style:family="table-cell"><style:text-properties fo:language="de" fo:country="DE"/></style:default-style>
</office:styles>
<office:automatic-styles>
  <number:currency-style style:name="N-euro" number:language="de" number:country="DE">
    <number:number number:decimal-places="2" number:min-decimal-places="2" number:min-integer-digits="1" number:grouping="true"/>
    <number:text> </number:text>
    <number:currency-symbol number:language="de" number:country="DE">€</number:currency-symbol>
  </number:currency-style>
  <number:date-style style:name="N-date" number:language="de" number:country="DE">
    <number:day number:style="long"/><number:text>.</number:text><number:month number:style="long"/><number:text>.</number:text><number:year number:style="long"/>
  </number:date-style>
  <style:style style:name="euro" style:family="table-cell" style:data-style-name="N-euro"/>
  <style:style style:name="date" style:family="table-cell" style:data-style-name="N-date"/>
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="${escapeXml(sheetName)}">
${body}
</table:table></office:spreadsheet></office:body>
</office:document>
`;
}

/** What a cell of a sheet holds: the text it shows, its value type and its formula, if any. */
export interface ReadCell {
  text: string;
  type: string | null;
  formula: string | null;
}

// The text a paragraph shows: its characters, <text:s/> as blanks, tabs and line breaks as such.
function shownText(node: Node): string {
  let text = "";
  node.childNodes.forEach((child) => {
    if (child.nodeType === child.TEXT_NODE) text += child.nodeValue ?? "";
    else if (child.nodeType === child.ELEMENT_NODE) {
      const element = child as Element;
      if (element.namespaceURI === NS.text && element.localName === "s") text += " ".repeat(Number(element.getAttributeNS(NS.text, "c") ?? "1") || 1);
      else if (element.namespaceURI === NS.text && element.localName === "tab") text += "\t";
      else if (element.namespaceURI === NS.text && element.localName === "line-break") text += "\n";
      else text += shownText(element);
    }
  });
  return text;
}

function readCell(cell: Element): ReadCell {
  const lines = Array.from(cell.childNodes).filter((child): child is Element => child.nodeType === child.ELEMENT_NODE && (child as Element).localName === "p");
  return {
    text: lines.map(shownText).join("\n"),
    type: cell.getAttributeNS(NS.office, "value-type"),
    formula: cell.getAttributeNS(NS.table, "formula"),
  };
}

const EMPTY: ReadCell = { text: "", type: null, formula: null };

/**
 * The first sheet's rows as the cells they hold, repeated cells and rows written out, the empty
 * cells at each row's end and the empty rows at the sheet's end left off. Needs a DOMParser.
 */
export function readFlatOds(xml: string): ReadCell[][] {
  const document = new DOMParser().parseFromString(xml, "application/xml");
  const error = document.getElementsByTagName("parsererror")[0];
  if (error) throw new Error(`not a flat OpenDocument file: ${error.textContent}`);
  const sheet = document.getElementsByTagNameNS(NS.table, "table")[0];
  if (!sheet) throw new Error("the document holds no sheet");
  const rows: ReadCell[][] = [];
  // Empty rows count only when a row with cells follows (the sheet's end is a run of a million).
  let emptyRows = 0;
  for (const row of Array.from(sheet.getElementsByTagNameNS(NS.table, "table-row"))) {
    const cells: ReadCell[] = [];
    for (const cell of Array.from(row.children)) {
      if (cell.namespaceURI !== NS.table || (cell.localName !== "table-cell" && cell.localName !== "covered-table-cell")) continue;
      const repeat = Number(cell.getAttributeNS(NS.table, "number-columns-repeated") ?? "1") || 1;
      const read = readCell(cell);
      for (let i = 0; i < repeat; i += 1) cells.push(read);
    }
    while (cells.length > 0 && isEmpty(cells[cells.length - 1]!)) cells.pop();
    const repeat = Number(row.getAttributeNS(NS.table, "number-rows-repeated") ?? "1") || 1;
    if (cells.length === 0) {
      emptyRows += repeat;
      continue;
    }
    for (; emptyRows > 0; emptyRows -= 1) rows.push([]);
    for (let i = 0; i < repeat; i += 1) rows.push(cells);
  }
  return rows;
}

function isEmpty(cell: ReadCell): boolean {
  return cell.text === "" && cell.formula === null && cell.type === null;
}

/** The cell at a place, or an empty one. */
export function cellAt(rows: readonly (readonly ReadCell[])[], row: number, column: number): ReadCell {
  return rows[row]?.[column] ?? EMPTY;
}

// @vitest-environment jsdom
// The three exports opened in LibreOffice Calc as a user opens a CSV file: with the text import's
// settings of first use, and with "Formeln auswerten" on. Each sheet holds one record per row, every
// value as the app shows it (a value that would start a formula with the guard's apostrophe before
// it) and no formula. The exports are built by the page's own export functions over the table reads
// of a workspace.
import { mkdir, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import { guardFormula } from "../../frontend/admin/csv/formulaGuard";
import { cellAt, readFlatOds, type ReadCell } from "./flatOds";
import { convert, openFilterOptions, CSV_FILTER } from "./libreOffice";
import { companyRows, contactRows, leadRows, OWNERS, type ExportFixture } from "./workspaceRows";

const COMPANIES = 400;
const fixtures = {
  Unternehmen: companyRows(COMPANIES),
  Kontakte: contactRows(2000, COMPANIES),
  Leads: leadRows(120, COMPANIES),
} satisfies Record<string, ExportFixture<object>>;
const tables: Record<string, object[]> = { companies: fixtures.Unternehmen.rows, contacts: fixtures.Kontakte.rows, leads: fixtures.Leads.rows };

// The backend client's table reads, answered page by page from the rows above.
vi.mock("../../frontend/data/client", () => ({
  backendClient: {
    from(table: string) {
      const builder = {
        select: () => builder,
        eq: () => builder,
        is: () => builder,
        order: () => builder,
        range: (from: number, to: number) => Promise.resolve({ data: (tables[table] ?? []).slice(from, to + 1), error: null }),
      };
      return builder;
    },
  },
}));

const { exportCompanies, exportContacts, exportLeads, ownerTextFrom } = await import("../../frontend/admin/csv/exports");
const { COMPANY_EXPORT_HEADERS, CONTACT_EXPORT_HEADERS, LEAD_EXPORT_HEADERS } = await import("../../frontend/admin/csv/exportHeaders");

const KINDS = [
  { kind: "Unternehmen", headers: COMPANY_EXPORT_HEADERS, build: () => exportCompanies("ws") },
  { kind: "Kontakte", headers: CONTACT_EXPORT_HEADERS, build: () => exportContacts("ws") },
  { kind: "Leads", headers: LEAD_EXPORT_HEADERS, build: () => exportLeads("ws", ownerTextFrom(OWNERS)) },
] as const;
const MODES = [
  { mode: "the text import's first-use settings", evaluateFormulas: false },
  { mode: "Formeln auswerten on", evaluateFormulas: true },
] as const;

let folder: string;
const opened = new Map<string, ReadCell[][]>();
const key = (kind: string, evaluateFormulas: boolean) => `${kind}|${evaluateFormulas}`;

beforeAll(async () => {
  folder = await mkdtemp(join(tmpdir(), "rivo-csv-opened-"));
  const files = await Promise.all(
    KINDS.map(async ({ kind, build }) => {
      const path = join(folder, `RIVO-${kind}.csv`);
      await writeFile(path, (await build()).text, "utf8");
      return path;
    }),
  );
  // One soffice start per mode opens all three files.
  await Promise.all(
    MODES.map(async ({ evaluateFormulas }) => {
      const outDir = join(folder, evaluateFormulas ? "evaluated" : "default");
      await mkdir(outDir);
      await convert({ inputs: files, inputFilter: `${CSV_FILTER}:${openFilterOptions(evaluateFormulas)}`, convertTo: "fods", outDir });
      for (const { kind } of KINDS) opened.set(key(kind, evaluateFormulas), readFlatOds(await readFile(join(outDir, `RIVO-${kind}.fods`), "utf8")));
    }),
  );
}, 300_000);

afterAll(async () => {
  if (folder) await rm(folder, { recursive: true, force: true });
});

describe.each(MODES)("an export opened in LibreOffice with $mode", ({ evaluateFormulas }) => {
  it.each(KINDS)("$kind: one record per row, every value as shown in the app, no formula", ({ kind, headers }) => {
    const sheet = opened.get(key(kind, evaluateFormulas))!;
    const expected = [[...headers], ...fixtures[kind].cells.map((cells) => cells.map(guardFormula))];
    const formulas = sheet.flat().filter((cell) => cell.formula !== null);
    expect(formulas.map((cell) => `${cell.formula} → ${cell.text}`)).toEqual([]);
    const shifted = sheet.map((cells, row) => [row + 1, cells.length]).filter(([, width]) => width! > headers.length);
    expect(shifted, "rows with more cells than the header").toEqual([]);
    expect(sheet).toHaveLength(expected.length);
    const differing = expected.flatMap((cells, row) =>
      cells.flatMap((value, column) => {
        const shown = cellAt(sheet, row, column).text;
        return shown === value ? [] : [`row ${row + 1}, ${headers[column]}: ${JSON.stringify(shown)} instead of ${JSON.stringify(value)}`];
      }),
    );
    expect(differing).toEqual([]);
  });
});

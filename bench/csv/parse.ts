// The import's CSV reader against the fastest JavaScript CSV parser (uDSV) and the most used one
// (Papa Parse) on the same customer lists of 2,000 and 50,000 rows (Windows-1252 decoded, ";",
// quoted cells), after checking that all three read the same rows; and the reader's cost per row
// as the file grows (flat when the ratio stays near 1). Prints medians, ratios and FIGURE lines.
import Papa from "papaparse";
import { inferSchema, initParser } from "udsv";
import { decodeCsvBytes } from "../../frontend/admin/csv/decodeCsvBytes";
import { parseCsv } from "../../frontend/admin/csv/parseCsv";
import { customerFile } from "../../e2e/browser/csv/customerFile";
import { figure, printLoad } from "../lib/figures.mjs";

const ROUNDS = Number(process.env.RIVO_BENCH_ROUNDS ?? 9);
const workspace = {
  companies: Array.from({ length: 20 }, (_, i) => ({ name: `Bestandsverein ${i + 1}`, city: "Husum" })),
  emails: Array.from({ length: 20 }, (_, i) => `bestand${i + 1}@bestand.test`),
};

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] ?? 0;
}

function time(run: () => number): number {
  const samples: number[] = [];
  for (let i = 0; i < ROUNDS; i++) {
    const start = performance.now();
    sink += run();
    samples.push(performance.now() - start);
  }
  return median(samples);
}

// Each peer as its documentation shows it, for a ";" file with a header row.
const uDsv = (text: string): string[][] => {
  const schema = inferSchema(text, { col: ";" });
  return [schema.cols.map((c) => c.name), ...initParser(schema).stringArrs(text)];
};
const papa = (text: string): string[][] =>
  Papa.parse<string[]>(text, { delimiter: ";", skipEmptyLines: true }).data;

/** The peers keep blanks around cells and blank rows; the reader drops both. */
const asReader = (rows: string[][]) =>
  rows.map((cells) => cells.map((cell) => cell.trim())).filter((cells) => cells.some((cell) => cell !== ""));

function checkSameRows(text: string) {
  const ours = JSON.stringify(parseCsv(text));
  for (const [peer, read] of [["uDSV", uDsv], ["Papa Parse", papa]] as const) {
    if (JSON.stringify(asReader(read(text))) !== ours) throw new Error(`${peer} reads other rows than the reader`);
  }
}

let sink = 0;
// Every parser once before the clock runs, so none is timed while it is still being compiled.
{
  const warm = decodeCsvBytes(customerFile(workspace, 0.5).bytes);
  sink += parseCsv(warm).length + uDsv(warm).length + papa(warm).length;
}
const perRow: Record<number, number> = {};
for (const rows of [2_000, 50_000]) {
  const file = customerFile(workspace, rows / 2_000);
  const text = decodeCsvBytes(file.bytes);
  checkSameRows(text);
  const ours = time(() => parseCsv(text).length);
  const fastest = time(() => uDsv(text).length);
  const common = time(() => papa(text).length);
  perRow[rows] = ours / file.dataRows;
  console.log(
    `parse ${file.dataRows} rows (same rows): ours ${ours.toFixed(1)} ms, uDSV ${fastest.toFixed(1)} ms, Papa Parse ${common.toFixed(1)} ms`,
  );
  console.log(`ratio parse ${rows} rows ours/uDSV: ${(ours / fastest).toFixed(2)}, ours/Papa Parse: ${(common > 0 ? ours / common : NaN).toFixed(2)}`);
  const decode = time(() => decodeCsvBytes(file.bytes).length);
  console.log(`decode ${file.bytes.length} bytes of Windows-1252: ${decode.toFixed(1)} ms`);
  if (rows === 50_000) {
    figure("csv_50000_ours/uDSV", ours / fastest, 1.2);
    figure("csv_50000_ours/PapaParse", ours / common);
  }
}
const growth = perRow[50_000]! / perRow[2_000]!;
console.log(`ratio parse per row 50000/2000: ${growth.toFixed(2)}`);
figure("csv_per_row_50000/2000", growth, 1.2);
printLoad();
if (sink < 0) console.log(sink);

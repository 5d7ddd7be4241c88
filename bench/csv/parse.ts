// The import's CSV reader against the fastest JavaScript CSV parser (uDSV) and the most used one
// (Papa Parse) on the same customer lists of 2,000 and 50,000 rows (Windows-1252 decoded, ";",
// quoted cells), after checking that all three read the same rows; and the reader's cost per row
// as the file grows. Prints medians, ratios and FIGURE lines.
//
// Holding 50,000 rows of cells makes the engine's collector copy and promote each of them while
// they are built, so the cost per row of every parser grows with the file, that of a bare split into
// lines and cells too; the reader's own scan stays flat (it does with the rows let go). The split is
// the floor: the reader's cost per row counts as flat when, from 2,000 to 50,000 rows, it grows at
// most 1.2 times as much as the split's. The parsers take turns round by round, each round on a
// freshly collected heap when the engine lets us collect (node --expose-gc), so neither load nor an
// earlier round's garbage falls on one of them alone.
import { PerformanceObserver } from "node:perf_hooks";
import Papa from "papaparse";
import { inferSchema, initParser } from "udsv";
import { decodeCsvBytes } from "../../frontend/admin/csv/decodeCsvBytes";
import { parseCsv } from "../../frontend/admin/csv/parseCsv";
import { customerFile } from "../../e2e/browser/csv/customerFile";
import { figure, printLoad } from "../lib/figures.mjs";

const ROUNDS = Number(process.env.RIVO_BENCH_ROUNDS ?? 9);
// A parse of 2,000 rows takes a millisecond or two: more rounds keep a busy machine's hiccups out.
const roundsFor = (rows: number) => (rows <= 2_000 ? ROUNDS * 5 : ROUNDS);
const workspace = {
  companies: Array.from({ length: 20 }, (_, i) => ({ name: `Bestandsverein ${i + 1}`, city: "Husum" })),
  emails: Array.from({ length: 20 }, (_, i) => `bestand${i + 1}@bestand.test`),
};
const collect = (globalThis as { gc?: () => void }).gc ?? (() => {});

// Each peer as its documentation shows it, for a ";" file with a header row.
const uDsv = (text: string): string[][] => {
  const schema = inferSchema(text, { col: ";" });
  return [schema.cols.map((c) => c.name), ...initParser(schema).stringArrs(text)];
};
const papa = (text: string): string[][] =>
  Papa.parse<string[]>(text, { delimiter: ";", skipEmptyLines: true }).data;
/** The same rows of cells with no quotes, trimming or blank rows to care about. */
const split = (text: string): string[][] => text.split("\r\n").map((line) => line.split(";"));

const parsers = { ours: parseCsv, uDSV: uDsv, "Papa Parse": papa, split } as const;
type Parser = keyof typeof parsers;

/** The peers keep blanks around cells and blank rows; the reader drops both. */
const asReader = (rows: string[][]) =>
  rows.map((cells) => cells.map((cell) => cell.trim())).filter((cells) => cells.some((cell) => cell !== ""));

function checkSameRows(text: string) {
  const ours = JSON.stringify(parseCsv(text));
  for (const peer of ["uDSV", "Papa Parse"] as const) {
    if (JSON.stringify(asReader(parsers[peer](text))) !== ours) throw new Error(`${peer} reads other rows than the reader`);
  }
}

// Pauses of the engine's collector, to say how much of a parse they took.
const pauses: { start: number; duration: number }[] = [];
new PerformanceObserver((list) => {
  for (const entry of list.getEntries()) pauses.push({ start: entry.startTime, duration: entry.duration });
}).observe({ entryTypes: ["gc"] });

interface Sample {
  ms: number;
  start: number;
  end: number;
}
const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)] ?? 0;

let sink = 0;
async function timeAll(text: string, rounds: number) {
  const samples = Object.fromEntries(Object.keys(parsers).map((name) => [name, [] as Sample[]])) as Record<Parser, Sample[]>;
  for (let round = 0; round < rounds; round++) {
    for (const name of Object.keys(parsers) as Parser[]) {
      collect();
      const start = performance.now();
      sink += parsers[name](text).length;
      const end = performance.now();
      samples[name].push({ ms: end - start, start, end });
    }
  }
  await new Promise((resolve) => setTimeout(resolve, 20)); // the observer reports after the turn
  const paused = (s: Sample) => pauses.filter((p) => p.start >= s.start && p.start < s.end).reduce((sum, p) => sum + p.duration, 0);
  const result = {} as Record<Parser, { ms: number; pausedMs: number }>;
  for (const name of Object.keys(parsers) as Parser[]) {
    result[name] = { ms: median(samples[name].map((s) => s.ms)), pausedMs: median(samples[name].map(paused)) };
  }
  return result;
}

// Every parser compiled and warm before the clock runs.
await timeAll(decodeCsvBytes(customerFile(workspace).bytes), 5);

const perRow = {} as Record<number, Record<Parser, number>>;
for (const rows of [2_000, 50_000]) {
  const file = customerFile(workspace, rows / 2_000);
  const text = decodeCsvBytes(file.bytes);
  checkSameRows(text);
  const times = await timeAll(text, roundsFor(rows));
  perRow[rows] = Object.fromEntries(Object.entries(times).map(([name, t]) => [name, t.ms / file.dataRows])) as Record<Parser, number>;
  const shown = (name: Parser) => `${name} ${times[name].ms.toFixed(1)} ms (collector ${times[name].pausedMs.toFixed(1)})`;
  console.log(`parse ${file.dataRows} rows (same rows): ${(Object.keys(parsers) as Parser[]).map(shown).join(", ")}`);
  const ours = times.ours.ms;
  console.log(`ratio parse ${rows} rows ours/uDSV: ${(ours / times.uDSV.ms).toFixed(2)}, ours/Papa Parse: ${(ours / times["Papa Parse"].ms).toFixed(2)}`);
  if (rows === 50_000) {
    figure("csv_50000_ours/uDSV", ours / times.uDSV.ms, 1.2);
    figure("csv_50000_ours/PapaParse", ours / times["Papa Parse"].ms);
  }
}
const growth = (name: Parser) => perRow[50_000]![name] / perRow[2_000]![name];
console.log(
  `ratio parse per row 50000/2000: ours ${growth("ours").toFixed(2)}, uDSV ${growth("uDSV").toFixed(2)}, ` +
    `Papa Parse ${growth("Papa Parse").toFixed(2)}, split ${growth("split").toFixed(2)}`,
);
figure("csv_per_row_50000/2000", growth("ours"));
figure("csv_per_row_50000/2000_split", growth("split"));
figure("csv_per_row_growth_ours/split", growth("ours") / growth("split"), 1.2);
printLoad();
if (sink < 0) console.log(sink);

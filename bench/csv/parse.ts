// The import's CSV reader against the fastest JavaScript CSV parser (uDSV) and the most used one
// (Papa Parse) on the same customer lists of 2,000, 10,000 and 50,000 rows (Windows-1252 decoded,
// ";", quoted cells), after checking that all three read the same rows; and the reader's cost per
// row as the file grows. Prints medians with their ranges, ratios and FIGURE lines.
//
// Every sample reads 50,000 rows: one file of 50,000, or a smaller file as often as it takes, so a
// sample of 2,000 rows is long enough for the clock and the collector's pauses fall alike on every
// size. Holding 50,000 rows of cells makes the engine's collector copy and promote each of them
// while they are built, so the cost per row of every parser grows with the file, that of a bare
// split into lines and cells too; the split is the floor: the reader's cost per row counts as flat
// when, from 2,000 to 50,000 rows, it grows at most 1.2 times as much as the split's. In each round
// every parser reads every size, in an order that moves from round to round, each on a freshly
// collected heap when the engine lets us collect (node --expose-gc), so neither load nor an earlier
// read's garbage falls on one of them alone; each figure is taken round by round.
import { PerformanceObserver } from "node:perf_hooks";
import Papa from "papaparse";
import { inferSchema, initParser } from "udsv";
import { decodeCsvBytes } from "../../frontend/admin/csv/decodeCsvBytes";
import { parseCsv } from "../../frontend/admin/csv/parseCsv";
import { customerFile } from "../../e2e/browser/csv/customerFile";
import { benchRounds, figure, median, printLoad, ratios, shown } from "../lib/figures.mjs";

const ROUNDS = benchRounds(9);
const SIZES = [2_000, 10_000, 50_000] as const;
const ROWS_PER_SAMPLE = 50_000;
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
type Size = (typeof SIZES)[number];
const names = Object.keys(parsers) as Parser[];

let sink = 0;
/** Per size and parser, one sample per round (`texts[size]` read ROWS_PER_SAMPLE / size times). */
async function timeAll(texts: Record<Size, string>, rounds: number) {
  const samples = {} as Record<Size, Record<Parser, Sample[]>>;
  for (const size of SIZES) samples[size] = Object.fromEntries(names.map((name) => [name, [] as Sample[]])) as Record<Parser, Sample[]>;
  const turns = SIZES.flatMap((size) => names.map((name) => ({ size, name })));
  for (let round = 0; round < rounds; round++) {
    for (let k = 0; k < turns.length; k++) {
      const { size, name } = turns[(k + round * 5) % turns.length]!;
      const text = texts[size];
      const repeats = ROWS_PER_SAMPLE / size;
      collect();
      const start = performance.now();
      for (let i = 0; i < repeats; i++) sink += parsers[name](text).length;
      const end = performance.now();
      samples[size][name].push({ ms: end - start, start, end });
    }
  }
  await new Promise((resolve) => setTimeout(resolve, 20)); // the observer reports after the turn
  const paused = (s: Sample) => pauses.filter((p) => p.start >= s.start && p.start < s.end).reduce((sum, p) => sum + p.duration, 0);
  const result = {} as Record<Size, Record<Parser, { ms: number[]; pausedMs: number }>>;
  for (const size of SIZES) {
    result[size] = {} as Record<Parser, { ms: number[]; pausedMs: number }>;
    for (const name of names) {
      result[size][name] = { ms: samples[size][name].map((s) => s.ms), pausedMs: median(samples[size][name].map(paused)) };
    }
  }
  return result;
}

const texts = {} as Record<Size, string>;
const dataRows = {} as Record<Size, number>;
for (const rows of SIZES) {
  const file = customerFile(workspace, rows / 2_000);
  texts[rows] = decodeCsvBytes(file.bytes);
  dataRows[rows] = file.dataRows;
  checkSameRows(texts[rows]);
}
// Every parser compiled and warm before the clock runs.
await timeAll(texts, 1);
const times = await timeAll(texts, ROUNDS);
for (const rows of SIZES) {
  const t = times[rows];
  const line = (name: Parser) => `${name} ${shown(t[name].ms.map((ms) => (ms * rows) / ROWS_PER_SAMPLE), 1)} ms (collector ${((t[name].pausedMs * rows) / ROWS_PER_SAMPLE).toFixed(1)})`;
  console.log(`parse ${dataRows[rows]} rows (same rows; median, min–max of ${ROUNDS} rounds): ${names.map(line).join(", ")}`);
  const uDsvRatio = ratios(t.ours.ms, t.uDSV.ms);
  const papaRatio = ratios(t.ours.ms, t["Papa Parse"].ms);
  console.log(`ratio parse ${rows} rows ours/uDSV: ${shown(uDsvRatio)}, ours/Papa Parse: ${shown(papaRatio)}`);
  figure(`csv_${rows}_ours/uDSV`, uDsvRatio, 1.2);
  if (rows === 50_000) figure("csv_50000_ours/PapaParse", papaRatio);
}
const perRow = (size: Size, name: Parser) => times[size][name].ms.map((ms) => ms / ((ROWS_PER_SAMPLE / size) * dataRows[size]));
const growth = (name: Parser) => ratios(perRow(50_000, name), perRow(2_000, name));
console.log(
  `ratio parse per row 50000/2000: ours ${shown(growth("ours"))}, uDSV ${shown(growth("uDSV"))}, ` +
    `Papa Parse ${shown(growth("Papa Parse"))}, split ${shown(growth("split"))}`,
);
figure("csv_per_row_50000/2000", growth("ours"));
figure("csv_per_row_50000/2000_split", growth("split"));
figure("csv_per_row_growth_ours/split", ratios(growth("ours"), growth("split")), 1.2);
printLoad();
if (sink < 0) console.log(sink);

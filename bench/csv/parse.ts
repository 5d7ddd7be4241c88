// The import's CSV reader against a widely used npm CSV parser on the same customer lists of 2,000
// and 50,000 rows (Windows-1252 decoded, ";", quoted cells), and the reader's cost per row as the
// file grows (linear when the ratio stays near 1). Prints medians and ratios.
import { parse } from "csv-parse/sync";
import { decodeCsvBytes } from "../../frontend/admin/csv/decodeCsvBytes";
import { parseCsv } from "../../frontend/admin/csv/parseCsv";
import { customerFile } from "../../frontend/e2e/csv/customerFile";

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

let sink = 0;
// Both parsers once before the clock runs, so neither is timed while it is still being compiled.
{
  const warm = decodeCsvBytes(customerFile(workspace, 0.5).bytes);
  sink += parseCsv(warm).length + (parse(warm, { delimiter: ";", relax_column_count: true }) as unknown[]).length;
}
const perRow: Record<number, number> = {};
for (const rows of [2_000, 50_000]) {
  const file = customerFile(workspace, rows / 2_000);
  const text = decodeCsvBytes(file.bytes);
  const ours = time(() => parseCsv(text).length);
  const reference = time(
    () => (parse(text, { delimiter: ";", relax_column_count: true, trim: true, skip_empty_lines: true }) as string[][]).length,
  );
  perRow[rows] = ours / file.dataRows;
  console.log(`parse ${file.dataRows} rows: ours ${ours.toFixed(1)} ms, csv-parse ${reference.toFixed(1)} ms`);
  console.log(`ratio parse ${rows} rows ours/csv-parse: ${(ours / reference).toFixed(2)}`);
  const decode = time(() => decodeCsvBytes(file.bytes).length);
  console.log(`decode ${file.bytes.length} bytes of Windows-1252: ${decode.toFixed(1)} ms`);
}
console.log(`ratio parse per row 50000/2000: ${(perRow[50_000]! / perRow[2_000]!).toFixed(2)}`);
if (sink < 0) console.log(sink);

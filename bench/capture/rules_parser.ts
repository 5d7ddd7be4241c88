// The capture rules parser over 10,000 typical sentences against the same count of plain split and
// regex passes, and its cost per sentence as one text grows from 1 to 50 sentences (it must stay
// linear: the per-sentence cost of 50 sentences near that of 1). Prints medians and ratios.
import { parseQuickCaptureText } from "../../frontend/capture/rulesParser";
import { figure, printLoad } from "../lib/figures.mjs";

const SENTENCES = [
  "Termin mit Hansa Sportpark morgen um 14 Uhr",
  "Angebot bis Freitag an Nordlicht schicken",
  "Neuer Kontakt lea@nordlicht.de",
  "Idee: Newsletter für Vereine",
  "Notiz zu Müller: mag keine Anrufe am Montag",
  "Rückruf bei Kieler Bau in 2 Wochen",
  "Wetter war gut",
  "Besuch vor Ort am 12.03. nachmittags",
];
const ROUNDS = Number(process.env.RIVO_BENCH_ROUNDS ?? 7);
const REFERENCE = new Date(2026, 2, 2, 10, 0);

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] ?? 0;
}

function time(run: () => void): number {
  const samples: number[] = [];
  for (let i = 0; i < ROUNDS; i++) {
    const start = performance.now();
    run();
    samples.push(performance.now() - start);
  }
  return median(samples);
}

const text = (count: number) => Array.from({ length: count }, (_, i) => SENTENCES[i % SENTENCES.length]).join(". ");
let sink = 0;

const parser = time(() => {
  for (let i = 0; i < 10_000; i++) sink += parseQuickCaptureText(SENTENCES[i % SENTENCES.length]!, REFERENCE).length;
});
const plain = time(() => {
  for (let i = 0; i < 10_000; i++) {
    for (const piece of SENTENCES[i % SENTENCES.length]!.split(/[\n.;]+/)) sink += /\btermin\b/i.test(piece) ? 1 : 0;
  }
});
console.log(`10000 sentences: rules parser ${parser.toFixed(1)} ms, split+regex ${plain.toFixed(1)} ms, ratio ${(parser / plain).toFixed(1)}`);
figure("capture_parser/split_regex", parser / plain);

const perSentence = (count: number) => {
  const input = text(count);
  return time(() => {
    for (let i = 0; i < 200; i++) sink += parseQuickCaptureText(input, REFERENCE).length;
  }) / (200 * count);
};
const one = perSentence(1);
for (const count of [1, 10, 25, 50]) {
  const cost = perSentence(count);
  console.log(`${count} sentences: ${(cost * 1000).toFixed(1)} µs per sentence, ratio to 1 sentence ${(cost / one).toFixed(2)}`);
  if (count === 50) figure("capture_per_sentence_50/1", cost / one);
}
printLoad();
if (sink < 0) console.log(sink);

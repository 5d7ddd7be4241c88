// Quick capture's rules parser: its cost per sentence as one text grows from 1 to 50 sentences (it
// must stay linear: the cost per sentence of 50 near that of 1). Every sample parses 4,000 typical
// sentences, as texts of 1, 10, 25 or 50 of them, and the sizes take turns round by round. There is no ratio against another parser: none
// reads these German notes into tasks, appointments, contacts and notes with their dates, and a bare
// split with one regex, which the bench compared with once, is no floor of that work.
import { parseQuickCaptureText } from "../../frontend/capture/rulesParser";
import { benchRounds, figure, printLoad, ratios, shown } from "../lib/figures.mjs";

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
const ROUNDS = benchRounds(7);
const REFERENCE = new Date(2026, 2, 2, 10, 0);
const COUNTS = [1, 10, 25, 50] as const;
const SENTENCES_PER_SAMPLE = 4_000;

/** The texts of `count` sentences, one starting at each sentence, so every size reads the same mix. */
const texts = (count: number) =>
  SENTENCES.map((_, first) => Array.from({ length: count }, (_, i) => SENTENCES[(first + i) % SENTENCES.length]).join(". "));
let sink = 0;

const inputs = Object.fromEntries(COUNTS.map((count) => [count, texts(count)])) as Record<(typeof COUNTS)[number], string[]>;
const perSentence = Object.fromEntries(COUNTS.map((count) => [count, [] as number[]])) as Record<(typeof COUNTS)[number], number[]>;
// One untimed round compiles the parser.
for (let round = -1; round < ROUNDS; round++) {
  for (let k = 0; k < COUNTS.length; k++) {
    const count = COUNTS[(k + Math.max(round, 0)) % COUNTS.length]!;
    const list = inputs[count];
    const parses = SENTENCES_PER_SAMPLE / count;
    const start = performance.now();
    for (let i = 0; i < parses; i++) sink += parseQuickCaptureText(list[i % list.length]!, REFERENCE).length;
    const ms = performance.now() - start;
    if (round >= 0) perSentence[count].push(ms / SENTENCES_PER_SAMPLE);
  }
}
for (const count of COUNTS) {
  const us = perSentence[count].map((ms) => ms * 1000);
  console.log(
    `${count} sentences in one text (median, min–max of ${ROUNDS} rounds): ${shown(us, 1)} µs per sentence, ratio to 1 sentence ${shown(ratios(perSentence[count], perSentence[1]))}`,
  );
}
figure("capture_per_sentence_50/1", ratios(perSentence[50], perSentence[1]));
figure("capture_us_per_sentence", perSentence[1].map((ms) => ms * 1000));
printLoad();
if (sink < 0) console.log(sink);

// The lines every benchmark prints for scripts/bench's closing table: one FIGURE line per measured
// figure, taken over rounds (its median, minimum, maximum and the number of rounds, its goal,
// whether the median meets it, the one-minute load when it was taken), and the machine's load
// average beside the human-readable lines.
import { readFileSync } from 'node:fs';

/** Rounds of a benchmark: RIVO_BENCH_ROUNDS or its own default, and never fewer than five. */
export function benchRounds(fallback) {
  const wanted = Number(process.env.RIVO_BENCH_ROUNDS ?? fallback);
  return Number.isFinite(wanted) ? Math.max(5, Math.round(wanted)) : Math.max(5, fallback);
}

/** The load averages over 1, 5 and 15 minutes, as /proc/loadavg gives them. */
export function loadAverage() {
  try {
    return readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3);
  } catch {
    return ['?', '?', '?'];
  }
}

export function printLoad() {
  console.log(`load average: ${loadAverage().join(' ')}`);
}

/** Median (the mean of the middle two of an even count), minimum and maximum of the finite values. */
export function spread(values) {
  const sorted = values.filter(Number.isFinite).sort((a, b) => a - b);
  const n = sorted.length;
  if (n === 0) return { median: NaN, min: NaN, max: NaN, n: 0 };
  const median = n % 2 === 1 ? sorted[(n - 1) / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  return { median, min: sorted[0], max: sorted[n - 1], n };
}

/** The median of the values. */
export const median = (values) => spread(values).median;

/** Value by value `a[i] / b[i]`: the ratio of each round's pair. */
export const ratios = (a, b) => a.map((value, i) => value / b[i]);

/** "1.23 (1.10–1.41)": the median and the range, for the human-readable lines. */
export function shown(values, digits = 2) {
  const s = spread(values);
  if (s.n === 0) return 'none';
  return `${s.median.toFixed(digits)} (${s.min.toFixed(digits)}–${s.max.toFixed(digits)})`;
}

/**
 * Prints `FIGURE <name> <median> <min> <max> <rounds> <goal> <met|missed> <load>` for the values of
 * its rounds (one value per round). The goal is a number the median must not exceed, or ">=x" for
 * a floor; a figure with no value is missed, one without a goal (shown for comparison) has "-" for
 * goal and verdict.
 */
export function figure(name, values, goal) {
  const { median: mid, min, max, n } = spread(values);
  const fixed = (v) => (Number.isFinite(v) ? v.toFixed(2) : 'none');
  const load = loadAverage()[0];
  const head = `FIGURE ${name} ${fixed(mid)} ${fixed(min)} ${fixed(max)} ${n}`;
  if (goal === undefined) {
    console.log(`${head} - - ${load}`);
    return;
  }
  const atLeast = typeof goal === 'string' && goal.startsWith('>=');
  const bound = Number(atLeast ? goal.slice(2) : goal);
  const met = Number.isFinite(mid) && (atLeast ? mid >= bound : mid <= bound);
  console.log(`${head} ${atLeast ? '>=' : '<='}${bound.toFixed(2)} ${met ? 'met' : 'missed'} ${load}`);
}

// The lines every benchmark prints for scripts/bench's closing table: one FIGURE line per measured
// figure (name, value, goal, whether it is met, the one-minute load when it was taken) and the
// machine's load average beside the human-readable ratios.
import { readFileSync } from 'node:fs';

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

/**
 * Prints `FIGURE <name> <value> <goal> <met|missed> <load>`. The goal is a number the value must
 * not exceed, or ">=x" for a floor; a figure with no number is missed, one without a goal (shown
 * for comparison) has "-" for goal and verdict.
 */
export function figure(name, value, goal) {
  const shown = Number.isFinite(value) ? value.toFixed(2) : 'none';
  const load = loadAverage()[0];
  if (goal === undefined) {
    console.log(`FIGURE ${name} ${shown} - - ${load}`);
    return;
  }
  const atLeast = typeof goal === 'string' && goal.startsWith('>=');
  const bound = Number(atLeast ? goal.slice(2) : goal);
  const met = Number.isFinite(value) && (atLeast ? value >= bound : value <= bound);
  console.log(`FIGURE ${name} ${shown} ${atLeast ? '>=' : '<='}${bound.toFixed(2)} ${met ? 'met' : 'missed'} ${load}`);
}

// The page's start on the browser's performance timeline, for the cold-start benchmark: marks and
// measures named "rivo:…". Recorded only when the benchmark's probe asks for them (it sets
// window.__rivoStartMarks before the page's script runs); otherwise every call returns at once.
// Only the start is recorded (a bounded number of entries).
const MAX_ENTRIES = 64;
let entries = 0;
const marked = new Set<string>();

function timeline(): Performance | null {
  if (typeof window === "undefined" || (window as { __rivoStartMarks?: unknown }).__rivoStartMarks !== true) return null;
  if (entries >= MAX_ENTRIES || typeof performance === "undefined" || typeof performance.mark !== "function") return null;
  return performance;
}

/** Marks the first time the start reaches `name`; later calls with that name add nothing. */
export function markStart(name: string): void {
  const clock = timeline();
  if (!clock || marked.has(name)) return;
  marked.add(name);
  entries++;
  try {
    clock.mark(`rivo:${name}`);
  } catch {
    // A timeline that refuses the entry only loses the figure.
  }
}

/** The current time on the timeline to start a measure with, or null when nothing is recorded. */
export function startClock(): number | null {
  return timeline()?.now() ?? null;
}

/** Records a span from `start` (startClock) until now, e.g. one call to the host. */
export function measureStart(name: string, start: number | null): void {
  const clock = timeline();
  if (!clock || start === null || typeof clock.measure !== "function") return;
  entries++;
  try {
    clock.measure(`rivo:${name}`, { start, end: clock.now() });
  } catch {
    // As above.
  }
}

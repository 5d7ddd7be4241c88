// The length of a voice note as its chip and the recorder show it.

/** Minutes without padding and two-digit seconds: "0:07", "1:05", "12:30". */
export function formatDuration(ms: number): string {
  const s = Math.max(0, Math.floor(ms / 1000));
  return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, "0")}`;
}

// Colours of the time grid worked out in the page rather than by the browser at paint time.

/**
 * `tint` at `alpha` (0 to 1) laid over `base`, as one opaque "#rrggbb" colour: the look of a
 * translucent tint over an opaque fill, painted as a plain fill (a crowded week paints hundreds of
 * event blocks, and a gradient layer per block costs far more than a flat colour).
 */
export function overlay(base: string, tint: string, alpha: number): string {
  const channels = (hex: string) => [1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16));
  const under = channels(base);
  const over = channels(tint);
  return `#${under
    .map((value, i) => Math.round(value + (over[i]! - value) * alpha))
    .map((value) => value.toString(16).padStart(2, "0"))
    .join("")}`;
}

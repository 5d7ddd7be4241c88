/**
 * An invisible extension of a pressable's touch area beyond its edges. It takes clicks because it
 * is a child of the pressable. Its insets start inside the holder's border, so a holder with a
 * border passes that border's width to reach exactly `vertical` and `horizontal` beyond its edge.
 */
export function HitSlop({ vertical, horizontal, border = 0 }: { vertical: number; horizontal: number; border?: number }) {
  if (vertical <= 0 && horizontal <= 0) return null;
  const v = vertical > 0 ? vertical + border : 0;
  const h = horizontal > 0 ? horizontal + border : 0;
  return (
    <span
      aria-hidden="true"
      data-hit-slop={`${vertical},${horizontal}`}
      style={{ position: "absolute", top: -v, bottom: -v, left: -h, right: -h }}
    />
  );
}

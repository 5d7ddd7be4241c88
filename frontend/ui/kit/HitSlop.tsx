/** An invisible extension of a pressable's touch area beyond its edges. */
export function HitSlop({ vertical, horizontal }: { vertical: number; horizontal: number }) {
  if (vertical <= 0 && horizontal <= 0) return null;
  return (
    <span
      aria-hidden="true"
      data-hit-slop={`${vertical},${horizontal}`}
      style={{ position: "absolute", top: -vertical, bottom: -vertical, left: -horizontal, right: -horizontal }}
    />
  );
}

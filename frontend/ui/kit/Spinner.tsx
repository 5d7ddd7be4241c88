import "./kit.css";

/** A small turning ring in the given colour. */
export function Spinner({ color, size = 16, label }: { color: string; size?: number; label?: string }) {
  return (
    <span
      role="progressbar"
      aria-label={label ?? "Wird geladen"}
      aria-busy="true"
      className="rivo-spin"
      style={{
        display: "inline-block",
        width: size,
        height: size,
        boxSizing: "border-box",
        borderRadius: "50%",
        border: `2px solid ${color}`,
        borderRightColor: "transparent",
        flexShrink: 0,
      }}
    />
  );
}

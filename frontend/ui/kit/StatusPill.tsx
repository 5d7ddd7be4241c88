import { textOnTint } from "../theme/textShades";
import { useTheme } from "../theme/useTheme";
import { font } from "./style";
import { toneColor, type Tone } from "./tone";

export function StatusPill({ label, tone = "neutral" }: { label: string; tone?: Tone }) {
  const { colors, radius } = useTheme();
  const color = toneColor(tone, colors);
  return (
    <span
      style={{
        // A block of its own, so that in a column too narrow for it the label ends in "…".
        display: "inline-block",
        maxWidth: "100%",
        boxSizing: "border-box",
        overflow: "hidden",
        textOverflow: "ellipsis",
        verticalAlign: "middle",
        alignSelf: "flex-start",
        background: color + "22",
        borderRadius: radius.pill,
        padding: "2px 8px",
        // The tone's own colour where it reads on its tint, else a shade of it that reaches 4.5 : 1.
        color: textOnTint(color, "22", colors),
        ...font("500", 12),
        lineHeight: "16px",
        whiteSpace: "nowrap",
      }}
    >
      {label}
    </span>
  );
}

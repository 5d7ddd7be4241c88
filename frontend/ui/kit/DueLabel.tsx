import { describeDueDate, type DueTone } from "../dates/describeDueDate";
import { useTextShades, type TextShades } from "../theme/textShades";
import { useTheme } from "../theme/useTheme";
import type { ThemeColors } from "../theme/tokens";
import { Clock } from "./icons";
import { font } from "./style";

function dueColor(tone: DueTone, colors: ThemeColors, shades: TextShades): string {
  switch (tone) {
    case "overdue":
      return shades.dangerText;
    case "today":
      return shades.accentText;
    case "soon":
      return colors.fg;
    default:
      return colors.fgMuted;
  }
}

/** A due date in words, coloured by how near it is. */
export function DueLabel({ iso, emptyLabel }: { iso?: string | null; emptyLabel?: string }) {
  const { colors } = useTheme();
  const shades = useTextShades();
  const { label, tone } = describeDueDate(iso);
  if (tone === "none" && !emptyLabel) return null;
  const color = dueColor(tone, colors, shades);
  const text = tone === "none" ? emptyLabel : label;
  // In a narrow column the text ends in "…" rather than being cut off at the column's edge.
  return (
    <span style={{ display: "inline-flex", alignItems: "center", gap: 4, color, maxWidth: "100%" }} title={text}>
      <Clock size={12} color={color} aria-hidden="true" style={{ flexShrink: 0 }} />
      <span style={{ ...font(tone === "overdue" ? "500" : "400", 12), lineHeight: "16px", whiteSpace: "nowrap", overflow: "hidden", textOverflow: "ellipsis", minWidth: 0 }}>
        {text}
      </span>
    </span>
  );
}

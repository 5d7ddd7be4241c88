import { useTheme } from "../theme/useTheme";
import { font } from "./style";

/** A key cap that shows a keyboard shortcut ("Strg K"). */
export function Kbd({ keys }: { keys: string }) {
  const { colors, radius } = useTheme();
  return (
    <kbd
      style={{
        display: "inline-block",
        border: `1px solid ${colors.border}`,
        borderRadius: radius.sm,
        padding: "1px 5px",
        background: colors.bg,
        color: colors.fgMuted,
        ...font("500", 12),
        lineHeight: "16px",
        whiteSpace: "nowrap",
      }}
    >
      {keys}
    </kbd>
  );
}

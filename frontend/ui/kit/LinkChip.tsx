import { useTheme } from "../theme/useTheme";
import type { IconGlyph } from "./icons";
import { bareButton } from "./style";

export function LinkChip({ icon: Icon, label, onPress }: { icon?: IconGlyph; label: string; onPress?: () => void }) {
  const { colors, radius } = useTheme();
  const frame = {
    display: "inline-flex",
    alignItems: "center",
    alignSelf: "flex-start",
    gap: 6,
    padding: "4px 8px",
    borderRadius: radius.sm,
    border: `1px solid ${colors.border}`,
    background: colors.bgSunken,
    boxSizing: "border-box" as const,
    textDecoration: "none",
  };
  const content = (
    <>
      {Icon && <Icon size={14} color={colors.fgMuted} aria-hidden="true" />}
      <span style={{ fontSize: 13, lineHeight: "18px", color: colors.fg }}>{label}</span>
    </>
  );
  if (!onPress) return <span style={frame}>{content}</span>;
  return (
    <a
      href="#"
      role="link"
      className="rivo-focusable"
      onClick={(e) => {
        e.preventDefault();
        onPress();
      }}
      style={{ ...bareButton, ...frame }}
    >
      {content}
    </a>
  );
}

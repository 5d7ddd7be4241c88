import type { ReactNode } from "react";
import { useTheme } from "../theme/useTheme";
import { bareButton, singleLine } from "./style";
import { usePressState } from "./usePressState";

export interface ListItemProps {
  title: string;
  subtitle?: string;
  leading?: ReactNode;
  trailing?: ReactNode;
  onPress?: () => void;
  accessibilityLabel?: string;
}

export function ListItem({ title, subtitle, leading, trailing, onPress, accessibilityLabel }: ListItemProps) {
  const { colors, space } = useTheme();
  const { pressed, handlers } = usePressState(Boolean(onPress));
  const content = (
    <>
      {leading}
      <div style={{ display: "flex", flexDirection: "column", gap: 2, flex: 1, minWidth: 0 }}>
        <span style={{ ...singleLine, fontSize: 14, lineHeight: "20px", color: colors.fg }}>{title}</span>
        {subtitle ? <span style={{ ...singleLine, fontSize: 12, lineHeight: "16px", color: colors.fgMuted }}>{subtitle}</span> : null}
      </div>
      {trailing}
    </>
  );
  const frame = {
    display: "flex",
    flexDirection: "row" as const,
    alignItems: "center",
    gap: space.md,
    minHeight: 48,
    padding: `${space.md}px ${space.lg}px`,
    borderBottom: `1px solid ${colors.border}`,
    boxSizing: "border-box" as const,
    width: "100%",
  };
  if (!onPress) return <div style={frame}>{content}</div>;
  return (
    <button
      type="button"
      className="rivo-focusable"
      aria-label={accessibilityLabel ?? title}
      onClick={onPress}
      {...handlers}
      style={{ ...bareButton, ...frame, opacity: pressed ? 0.7 : 1 }}
    >
      {content}
    </button>
  );
}

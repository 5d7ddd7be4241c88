import type { CSSProperties, ReactNode } from "react";
import { useTheme } from "../theme/useTheme";

export function Card({ children, style }: { children?: ReactNode; style?: CSSProperties }) {
  const { colors, radius, space } = useTheme();
  return (
    <div
      style={{
        background: colors.bgElevated,
        borderRadius: radius.md,
        border: `1px solid ${colors.border}`,
        padding: space.lg,
        boxSizing: "border-box",
        color: colors.fg,
        ...style,
      }}
    >
      {children}
    </div>
  );
}

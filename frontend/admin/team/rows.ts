// The lists of the team screens: a bordered card of rows divided by lines, none after the last.
import type { CSSProperties } from "react";
import type { Theme } from "../../ui/theme";

export function listCard({ colors, radius }: Pick<Theme, "colors" | "radius">): CSSProperties {
  return { background: colors.bgElevated, border: `1px solid ${colors.border}`, borderRadius: radius.md, overflow: "hidden" };
}

export function dividedRow(
  { colors, space }: Pick<Theme, "colors" | "space">,
  isLast: boolean,
  { minHeight = 56, paddingX = space.lg }: { minHeight?: number; paddingX?: number } = {},
): CSSProperties {
  return {
    display: "flex",
    alignItems: "center",
    gap: space.md,
    minHeight,
    padding: `${space.sm}px ${paddingX}px`,
    borderBottom: isLast ? "none" : `1px solid ${colors.border}`,
    boxSizing: "border-box",
  };
}

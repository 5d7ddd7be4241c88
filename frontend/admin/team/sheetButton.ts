// Secondary buttons fill with the sunken colour, which in the dark scheme equals a sheet's own
// background; on sheets they get an outline so they still read as buttons.
import type { CSSProperties } from "react";
import type { ThemeColors } from "../../ui/theme/tokens";

export function secondaryOnSheet(colors: ThemeColors, style: CSSProperties = {}): CSSProperties {
  return { border: `1px solid ${colors.border}`, ...style };
}

// Secondary buttons fill with the sunken colour, which in the dark scheme equals a sheet's own
// background and in the light one nearly the sheet's white; on sheets they get an outline so they
// still read as buttons: the dark scheme's control outline (3 : 1), in light `border`.
import type { CSSProperties } from "react";
import { controlOutline } from "../../ui/theme";
import type { ThemeColors } from "../../ui/theme/tokens";

export function secondaryOnSheet(colors: ThemeColors, style: CSSProperties = {}): CSSProperties {
  return { border: `1px solid ${controlOutline(colors) ?? colors.border}`, ...style };
}

// Accent and danger drawn as text on the dark scheme's backgrounds reach only 3.4 to 4.0 : 1. Text
// in those roles (links, ghost buttons, "Abmelden") takes a lighter shade there, which reaches 4.7 : 1
// and more on every dark background; fills, icons and the light scheme keep the colour table's values.
// Text on a `warning` fill is dark in both schemes: white on the amber reaches only 2.9 : 1.
import { lightColors } from "./tokens";
import { useTheme } from "./useTheme";

export interface TextShades {
  accentText: string;
  dangerText: string;
  onWarning: string;
}

export const DARK_TEXT_SHADES: TextShades = { accentText: "#3B82F6", dangerText: "#EF4444", onWarning: lightColors.fg };

export function textShadesFor(scheme: "light" | "dark", colors: { accent: string; danger: string }): TextShades {
  return scheme === "dark" ? DARK_TEXT_SHADES : { accentText: colors.accent, dangerText: colors.danger, onWarning: lightColors.fg };
}

export function useTextShades(): TextShades {
  const { resolvedScheme, colors } = useTheme();
  return textShadesFor(resolvedScheme, colors);
}

/**
 * The dark scheme gives raised and sunken surfaces one colour, so a control that differs from its
 * ground only by that fill (the selected segment, a secondary button) needs an outline there.
 */
export function surfacesAlike(colors: { bgElevated: string; bgSunken: string }): boolean {
  return colors.bgElevated.toLowerCase() === colors.bgSunken.toLowerCase();
}

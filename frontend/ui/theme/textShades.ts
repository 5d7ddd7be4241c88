// Accent and danger drawn as text on the dark scheme's backgrounds reach only 3.4 to 4.0 : 1. Text
// in those roles (links, ghost buttons, "Abmelden") takes a lighter shade there, which reaches 4.7 : 1
// and more on every dark background; fills, icons and the light scheme keep the colour table's values.
// Text on a `warning` fill is dark in both schemes: white on the amber reaches only 2.9 : 1. Amber
// drawn as text on the light scheme's surfaces reaches only 2.7 to 2.9 : 1; it takes a darker amber
// there (4.6 : 1 and more).
import { lightColors, type ThemeColors } from "./tokens";
import { useTheme } from "./useTheme";

export interface TextShades {
  accentText: string;
  dangerText: string;
  warningText: string;
  onWarning: string;
}

export const DARK_TEXT_SHADES: TextShades = { accentText: "#3B82F6", dangerText: "#EF4444", warningText: "#CA8A04", onWarning: lightColors.fg };

const LIGHT_WARNING_TEXT = "#A16207";

export function textShadesFor(scheme: "light" | "dark", colors: { accent: string; danger: string }): TextShades {
  return scheme === "dark"
    ? DARK_TEXT_SHADES
    : { accentText: colors.accent, dangerText: colors.danger, warningText: LIGHT_WARNING_TEXT, onWarning: lightColors.fg };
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

/**
 * The outline such a control gets where `surfacesAlike` holds: the colour table's `border` reaches
 * only 1.2 : 1 on the dark surfaces, this grey 3 : 1 and more on each of them and on `border`, the
 * secondary button's hover fill.
 */
export const DARK_CONTROL_OUTLINE = "#71717A";

/** The outline of a control told apart from its ground by its fill alone; none where the fill shows. */
export function controlOutline(colors: { bgElevated: string; bgSunken: string }): string | undefined {
  return surfacesAlike(colors) ? DARK_CONTROL_OUTLINE : undefined;
}

type Rgb = [number, number, number];

function rgbOf(hex: string): Rgb {
  return [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)) as Rgb;
}

function mix(top: Rgb, bottom: Rgb, share: number): Rgb {
  return top.map((c, i) => c * share + bottom[i]! * (1 - share)) as Rgb;
}

function luminance(rgb: Rgb): number {
  const [r, g, b] = rgb.map((c) => {
    const v = c / 255;
    return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  }) as Rgb;
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

/** WCAG 2 contrast ratio of two colours. */
export function contrastRatio(a: string | Rgb, b: string | Rgb): number {
  const [hi, lo] = [luminance(typeof a === "string" ? rgbOf(a) : a), luminance(typeof b === "string" ? rgbOf(b) : b)].sort((x, y) => y - x);
  return (hi! + 0.05) / (lo! + 0.05);
}

const hexOf = (rgb: Rgb) => `#${rgb.map((c) => Math.round(c).toString(16).padStart(2, "0").toUpperCase()).join("")}`;

/**
 * A colour drawn as text on its own tint (`color` + `alpha`, as avatars and letter tiles are), moved
 * toward the scheme's text colour in small steps until it reaches 4.5 : 1 on that tint over every
 * surface of the scheme. A colour that reaches it already comes back unchanged.
 */
export function textOnTint(color: string, alpha: string, colors: Pick<ThemeColors, "bg" | "bgElevated" | "bgSunken" | "fg">): string {
  const own = rgbOf(color);
  const share = parseInt(alpha, 16) / 255;
  const tints = [colors.bg, colors.bgElevated, colors.bgSunken].map((ground) => mix(own, rgbOf(ground), share));
  for (let step = 0; step <= 20; step += 1) {
    const text = mix(rgbOf(colors.fg), own, step / 20);
    if (tints.every((t) => contrastRatio(text, t) >= 4.5)) return step === 0 ? color : hexOf(text);
  }
  return colors.fg;
}

/**
 * `color` as text on one opaque `ground`, moved toward `fg` in small steps until it reaches
 * 4.5 : 1 there; unchanged when it reaches it already.
 */
export function readableOn(color: string, ground: string, fg: string): string {
  const own = rgbOf(color);
  for (let step = 0; step <= 20; step += 1) {
    const text = mix(rgbOf(fg), own, step / 20);
    if (contrastRatio(text, ground) >= 4.5) return step === 0 ? color : hexOf(text);
  }
  return fg;
}

export function useTextOnTint(color: string, alpha: string): string {
  const { colors } = useTheme();
  return textOnTint(color, alpha, colors);
}

// The design tokens: colour roles of both schemes, spacing, radii, type, motion and shadows.
// Constant records shared by every component; never changed at run time.

export interface ThemeColors {
  bg: string;
  bgElevated: string;
  bgSunken: string;
  fg: string;
  fgMuted: string;
  fgSubtle: string;
  border: string;
  borderStrong: string;
  accent: string;
  accentFg: string;
  success: string;
  warning: string;
  danger: string;
  info: string;
  scoreHigh: string;
  scoreMid: string;
  scoreLow: string;
}

export const lightColors: ThemeColors = Object.freeze({
  bg: "#FFFFFF",
  bgElevated: "#FFFFFF",
  bgSunken: "#F7F7F8",
  fg: "#18181B",
  fgMuted: "#71717A",
  fgSubtle: "#71717A",
  border: "#E5E5E7",
  borderStrong: "#E5E5E7",
  accent: "#2563EB",
  accentFg: "#FFFFFF",
  success: "#16A34A",
  warning: "#CA8A04",
  danger: "#DC2626",
  info: "#2563EB",
  scoreHigh: "#16A34A",
  scoreMid: "#CA8A04",
  scoreLow: "#71717A",
});

export const darkColors: ThemeColors = Object.freeze({
  bg: "#0F0F10",
  bgElevated: "#18181B",
  bgSunken: "#18181B",
  fg: "#FAFAFA",
  fgMuted: "#A1A1AA",
  fgSubtle: "#A1A1AA",
  border: "#27272A",
  borderStrong: "#27272A",
  accent: "#2563EB",
  accentFg: "#FFFFFF",
  success: "#16A34A",
  warning: "#CA8A04",
  danger: "#DC2626",
  info: "#2563EB",
  scoreHigh: "#16A34A",
  scoreMid: "#CA8A04",
  scoreLow: "#A1A1AA",
});

export const space = Object.freeze({ xs: 4, sm: 8, md: 12, lg: 16, xl: 24, "2xl": 32 });

export const radius = Object.freeze({ sm: 6, md: 8, pill: 999 });

export const fontFamily = Object.freeze({
  regular: "Inter_400Regular",
  medium: "Inter_500Medium",
  semibold: "Inter_600SemiBold",
});

export const motion = Object.freeze({ fast: 120, base: 200, slow: 320 });

/** The minimum edge of a touch target. */
export const minHitSlop = 48;

export interface TextStyle {
  fontSize: number;
  fontWeight: "400" | "500" | "600";
  lineHeight: number;
  fontFamily: string;
}

export const type = Object.freeze({
  display: { fontSize: 24, fontWeight: "500", lineHeight: 30, fontFamily: fontFamily.medium },
  title: { fontSize: 20, fontWeight: "600", lineHeight: 26, fontFamily: fontFamily.semibold },
  emphasis: { fontSize: 16, fontWeight: "500", lineHeight: 22, fontFamily: fontFamily.medium },
  body: { fontSize: 14, fontWeight: "400", lineHeight: 20, fontFamily: fontFamily.regular },
  label: { fontSize: 13, fontWeight: "500", lineHeight: 18, fontFamily: fontFamily.medium },
  caption: { fontSize: 12, fontWeight: "400", lineHeight: 16, fontFamily: fontFamily.regular },
} satisfies Record<string, TextStyle>);

export interface ShadowToken {
  elevation: number;
  shadowColor: string;
  shadowOffset: { width: number; height: number };
  shadowOpacity: number;
  shadowRadius: number;
}

export const shadow = Object.freeze({
  sm: { elevation: 2, shadowColor: "#000", shadowOffset: { width: 0, height: 1 }, shadowOpacity: 0.12, shadowRadius: 3 },
  md: { elevation: 4, shadowColor: "#000", shadowOffset: { width: 0, height: 2 }, shadowOpacity: 0.16, shadowRadius: 6 },
  lg: { elevation: 8, shadowColor: "#000", shadowOffset: { width: 0, height: 4 }, shadowOpacity: 0.2, shadowRadius: 12 },
} satisfies Record<string, ShadowToken>);

/** A role colour with two hex digits of alpha appended ("#2563EB" + "14"). */
export function tint(color: string, alpha: string): string {
  return color + alpha;
}

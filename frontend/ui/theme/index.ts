export { useTheme, type Theme } from "./useTheme";
export { useThemeStore, THEME_STORAGE_KEY, type ThemeMode } from "./themeStore";
export { ThemeProvider } from "./ThemeProvider";
export { useTextShades, useTextOnTint, controlOutline, readableOn, type TextShades } from "./textShades";
export {
  lightColors,
  darkColors,
  space,
  radius,
  fontFamily,
  type,
  motion,
  minHitSlop,
  shadow,
  tint,
  type ThemeColors,
  type TextStyle,
  type ShadowToken,
} from "./tokens";
export { interFonts, loadInterFonts, applyGlobalFontFamily } from "../fonts";

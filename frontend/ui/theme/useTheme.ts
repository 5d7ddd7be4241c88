import { useMemo } from "react";
import { useColorScheme } from "./colorScheme";
import { useThemeStore, type ThemeMode } from "./themeStore";
import { darkColors, lightColors, motion, radius, shadow, space, type, type ThemeColors } from "./tokens";

export interface Theme {
  mode: ThemeMode;
  setMode: (mode: ThemeMode) => void;
  resolvedScheme: "light" | "dark";
  colors: ThemeColors;
  space: typeof space;
  radius: typeof radius;
  type: typeof type;
  motion: typeof motion;
  shadow: typeof shadow;
}

/** The theme of the current mode and OS scheme; needs no provider. */
export function useTheme(): Theme {
  const mode = useThemeStore((s) => s.mode);
  const setMode = useThemeStore((s) => s.setMode);
  const osScheme = useColorScheme();
  const resolvedScheme = mode === "system" ? osScheme : mode;
  return useMemo(
    () => ({
      mode,
      setMode,
      resolvedScheme,
      colors: resolvedScheme === "dark" ? darkColors : lightColors,
      space,
      radius,
      type,
      motion,
      shadow,
    }),
    [mode, setMode, resolvedScheme],
  );
}

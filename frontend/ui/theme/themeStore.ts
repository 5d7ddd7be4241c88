// The user's theme pick, kept in local storage under "rivo.theme" as {state: {mode}, version: 0}.
import { create } from "zustand";
import { createJSONStorage, persist } from "zustand/middleware";
import { pageStorage } from "../pageStorage";

export type ThemeMode = "system" | "light" | "dark";

export const THEME_STORAGE_KEY = "rivo.theme";

interface ThemeModeState {
  mode: ThemeMode;
  setMode: (mode: ThemeMode) => void;
}

function isThemeMode(value: unknown): value is ThemeMode {
  return value === "system" || value === "light" || value === "dark";
}


export const useThemeStore = create<ThemeModeState>()(
  persist(
    (set) => ({
      mode: "system",
      setMode: (mode) => set({ mode }),
    }),
    {
      name: THEME_STORAGE_KEY,
      version: 0,
      storage: createJSONStorage(() => pageStorage),
      partialize: (state) => ({ mode: state.mode }),
      // A stored record with an unknown mode keeps the default instead of breaking the theme.
      merge: (persisted, current) => {
        const mode = (persisted as { mode?: unknown } | null)?.mode;
        return isThemeMode(mode) ? { ...current, mode } : current;
      },
    },
  ),
);

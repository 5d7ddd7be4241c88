// The user's theme pick, kept in local storage under "rivo.theme" as {state: {mode}, version: 0}.
import { create } from "zustand";
import { createJSONStorage, persist, type StateStorage } from "zustand/middleware";

export type ThemeMode = "system" | "light" | "dark";

export const THEME_STORAGE_KEY = "rivo.theme";

interface ThemeModeState {
  mode: ThemeMode;
  setMode: (mode: ThemeMode) => void;
}

function isThemeMode(value: unknown): value is ThemeMode {
  return value === "system" || value === "light" || value === "dark";
}

// Local storage may be missing, disabled or full: then the mode lives for the running page only.
const pageStorage: StateStorage = {
  getItem: (name) => {
    try {
      return localStorage.getItem(name);
    } catch {
      return null;
    }
  },
  setItem: (name, value) => {
    try {
      localStorage.setItem(name, value);
    } catch {
      // Kept in memory only.
    }
  },
  removeItem: (name) => {
    try {
      localStorage.removeItem(name);
    } catch {
      // Nothing stored to remove.
    }
  },
};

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

// The three theme modes of the settings, in the order the control shows them.
import { Monitor, Moon, Sun } from "../../ui/kit";
import type { SegmentedOption } from "../../ui/kit";
import type { ThemeMode } from "../../ui/theme";

export const THEME_OPTIONS: SegmentedOption[] = [
  { value: "system", label: "System", icon: Monitor },
  { value: "light", label: "Hell", icon: Sun },
  { value: "dark", label: "Dunkel", icon: Moon },
];

export function isThemeMode(value: string): value is ThemeMode {
  return value === "system" || value === "light" || value === "dark";
}

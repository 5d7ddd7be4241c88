import type { ThemeColors } from "../theme/tokens";

export type Tone = "neutral" | "success" | "warning" | "danger" | "info" | "accent";

export function toneColor(tone: Tone, colors: ThemeColors): string {
  switch (tone) {
    case "success":
      return colors.success;
    case "warning":
      return colors.warning;
    case "danger":
      return colors.danger;
    case "info":
      return colors.info;
    case "accent":
      return colors.accent;
    case "neutral":
    default:
      return colors.fgMuted;
  }
}

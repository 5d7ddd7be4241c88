import { useEffect, type ReactNode } from "react";
import { useTheme } from "./useTheme";

/** Renders its children unchanged and keeps the page background in step with the scheme. */
export function ThemeProvider({ children }: { children?: ReactNode }) {
  const { colors, resolvedScheme } = useTheme();
  useEffect(() => {
    document.body.style.backgroundColor = colors.bg;
    // Lets native form controls and scroll bars follow the scheme too.
    document.documentElement.style.colorScheme = resolvedScheme;
  }, [colors.bg, resolvedScheme]);
  return <>{children}</>;
}

// Shared pieces of the screens before the signed-in area.
import type { CSSProperties, ReactNode } from "react";
import { Screen, textStyle } from "../../ui/kit";
import { useTextShades, useTheme } from "../../ui/theme";

export function CenteredColumn({
  children,
  gap = "lg",
  scroll = true,
  top = false,
  main = false,
}: {
  children: ReactNode;
  gap?: "lg" | "sm";
  scroll?: boolean;
  top?: boolean;
  /** Outside the sign-in frame, which holds the page's `main`. */
  main?: boolean;
}) {
  const { space } = useTheme();
  const column: CSSProperties = {
    width: "100%",
    maxWidth: 420,
    boxSizing: "border-box",
    padding: space.xl,
    display: "flex",
    flexDirection: "column",
    gap: gap === "lg" ? space.lg : space.sm,
  };
  return (
    <Screen scroll={scroll} main={main} style={{ alignItems: "center", justifyContent: top ? "flex-start" : "center" }}>
      <div style={column}>{children}</div>
    </Screen>
  );
}

export function MutedText({ children }: { children: ReactNode }) {
  const { colors, type } = useTheme();
  return <p style={{ ...textStyle(type.body), color: colors.fgMuted, margin: 0 }}>{children}</p>;
}

export function ErrorLine({ message }: { message: string | null | undefined }) {
  const { type } = useTheme();
  const { dangerText } = useTextShades();
  if (!message) return null;
  return (
    <p role="alert" style={{ ...textStyle(type.caption), color: dangerText, margin: 0 }}>
      {message}
    </p>
  );
}

export function Fields({ children }: { children: ReactNode }) {
  const { space } = useTheme();
  return <div style={{ display: "flex", flexDirection: "column", gap: space.md }}>{children}</div>;
}

// Small building blocks the import and export views share.
import type { CSSProperties, ReactNode } from "react";
import { SectionHeader, textStyle } from "../../ui/kit";
import { useTextShades, useTheme } from "../../ui/theme";

export function Section({ title, children }: { title: string; children: ReactNode }) {
  const { space } = useTheme();
  return (
    <section aria-label={title} style={{ display: "flex", flexDirection: "column", gap: space.sm }}>
      <SectionHeader title={title} />
      {children}
    </section>
  );
}

export function Muted({ children, caption = false, style }: { children: ReactNode; caption?: boolean; style?: CSSProperties }) {
  const { colors, type } = useTheme();
  return <p style={{ ...textStyle(caption ? type.caption : type.body), color: colors.fgMuted, margin: 0, ...style }}>{children}</p>;
}

export function Body({ children, strong = false }: { children: ReactNode; strong?: boolean }) {
  const { colors, type } = useTheme();
  return <p style={{ ...textStyle(strong ? type.emphasis : type.body), color: colors.fg, margin: 0 }}>{children}</p>;
}

export function ErrorLine({ message }: { message: string | null }) {
  const { type } = useTheme();
  const { dangerText } = useTextShades();
  if (!message) return null;
  return (
    <p role="alert" style={{ ...textStyle(type.body), color: dangerText, margin: 0 }}>
      {message}
    </p>
  );
}

/** A bar 8 points high whose accent fill covers done ÷ total of it. */
export function ProgressBar({ done, total, label }: { done: number; total: number; label: string }) {
  const { colors, radius } = useTheme();
  const share = total > 0 ? Math.min(1, done / total) : 0;
  return (
    <div
      role="progressbar"
      aria-label={label}
      aria-valuemin={0}
      aria-valuemax={total}
      aria-valuenow={done}
      style={{ height: 8, borderRadius: radius.pill, background: colors.bgSunken, overflow: "hidden", border: `1px solid ${colors.border}` }}
    >
      <div style={{ height: "100%", width: `${share * 100}%`, background: colors.accent, borderRadius: radius.pill }} />
    </div>
  );
}

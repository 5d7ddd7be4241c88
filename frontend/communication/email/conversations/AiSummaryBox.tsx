// "KI-Zusammenfassung": what the AI made of the conversation, with its label.
import { Sparkles, StatusPill, textStyle } from "../../../ui/kit";
import { useTheme } from "../../../ui/theme";

export function AiSummaryBox({ summary, label }: { summary: string | null; label: string | null }) {
  const { colors, radius, space, type } = useTheme();
  return (
    <section
      aria-label="KI-Zusammenfassung"
      style={{
        display: "flex",
        flexDirection: "column",
        gap: space.sm,
        padding: space.lg,
        borderRadius: radius.md,
        border: `1px solid ${colors.accent}33`,
        background: `${colors.accent}14`,
      }}
    >
      <div style={{ display: "flex", alignItems: "center", flexWrap: "wrap", gap: space.sm }}>
        <Sparkles size={16} color={colors.accent} aria-hidden />
        <h2 style={{ ...textStyle(type.label), color: colors.fg, margin: 0 }}>KI-Zusammenfassung</h2>
        {/* On its own backing: over the box's tint the pill's text would not reach 4.5 : 1. */}
        {label && (
          <span style={{ display: "inline-flex", background: colors.bgElevated, borderRadius: radius.pill }}>
            <StatusPill label={label} tone="accent" />
          </span>
        )}
      </div>
      {summary && <p style={{ ...textStyle(type.body), color: colors.fg, margin: 0, whiteSpace: "pre-wrap", overflowWrap: "anywhere" }}>{summary}</p>}
    </section>
  );
}

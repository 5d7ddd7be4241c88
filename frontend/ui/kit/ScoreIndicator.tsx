import type { CSSProperties } from "react";
import { useTheme } from "../theme/useTheme";
import type { ThemeColors } from "../theme/tokens";
import { font, textStyle } from "./style";

export type ScoreBand = "sehr interessant" | "interessant" | "normal";

export function scoreBand(score: number): ScoreBand {
  if (score >= 90) return "sehr interessant";
  if (score >= 70) return "interessant";
  return "normal";
}

function dotStyle(score: number | null, colors: ThemeColors): CSSProperties {
  const base: CSSProperties = { width: 10, height: 10, borderRadius: 5, boxSizing: "border-box", flexShrink: 0 };
  if (score === null) return { ...base, background: "transparent", border: `2px solid ${colors.border}` };
  switch (scoreBand(score)) {
    case "sehr interessant":
      return { ...base, background: colors.scoreHigh, border: "none" };
    case "interessant":
      return { ...base, background: colors.scoreMid + "55", border: `2px solid ${colors.scoreMid}` };
    default:
      return { ...base, background: "transparent", border: `2px solid ${colors.scoreLow}` };
  }
}

/** The text the indicator shows, for the name of a control that holds it. */
export function scoreShown(score: number | null | undefined, compact = false): string {
  if (score === null || score === undefined) return compact ? "–" : "– kein Score";
  return compact ? String(score) : `${score} ${scoreBand(score)}`;
}

export function ScoreIndicator({ score, compact = false }: { score: number | null; compact?: boolean }) {
  const { colors, type } = useTheme();
  if (score === null || score === undefined) {
    if (compact) return <span style={{ color: colors.fgMuted, fontSize: 14, lineHeight: "20px" }}>–</span>;
    return (
      <div style={{ display: "flex", alignItems: "center", gap: 4 }} aria-label="kein Score" role="group">
        <span data-testid="score-dot" style={dotStyle(null, colors)} />
        <span style={{ ...textStyle(type.emphasis), color: colors.fgMuted }}>–</span>{" "}
        <span style={{ fontSize: 12, lineHeight: "16px", color: colors.fgMuted }}>kein Score</span>
      </div>
    );
  }
  const band = scoreBand(score);
  return (
    <div role="group" aria-label={`Score ${score} von 100, ${band}`} style={{ display: "flex", alignItems: "center", gap: 4 }}>
      <span data-testid="score-dot" style={dotStyle(score, colors)} />
      <span style={{ ...font("500", compact ? 14 : 16), color: colors.fg }}>{score}</span>{" "}
      {!compact && <span style={{ fontSize: 12, lineHeight: "16px", color: colors.fgMuted }}>{band}</span>}
    </div>
  );
}

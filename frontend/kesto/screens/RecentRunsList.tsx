// The latest runs of the workspace, each with its status, progress while it runs and its figures.
import { Fragment } from "react";
import { SectionHeader, StatusPill, textStyle } from "../../ui/kit";
import { useTextShades, useTheme } from "../../ui/theme";
import { formatMoney } from "../../ui/money";
import { isRunActive, runStatusPill } from "../runs";
import type { MissionRun } from "../types";
import { progressPercent, runStartText } from "./texts";

export function runCaption(run: MissionRun): string {
  let text = `${run.candidate_count ?? 0} Treffer · ${run.leads_created ?? 0} neue Leads`;
  if (run.duplicates_found) text += ` · ${run.duplicates_found} Dubletten`;
  if (run.total_estimated_cost !== null && run.total_estimated_cost !== undefined) text += ` · ${formatMoney(run.total_estimated_cost)}`;
  return text;
}

export function RecentRunsList({ runs }: { runs: readonly MissionRun[] }) {
  const { colors, space, type, radius } = useTheme();
  const { dangerText } = useTextShades();
  return (
    <section style={{ display: "flex", flexDirection: "column", gap: space.sm }}>
      <SectionHeader title="Letzte Suchläufe" />
      <div
        style={{
          border: `1px solid ${colors.border}`,
          borderRadius: radius.md,
          background: colors.bgElevated,
          overflow: "hidden",
        }}
      >
        {runs.map((run, index) => {
          const pill = runStatusPill(run.status);
          const active = isRunActive(run.status);
          let when = run.started_at ? runStartText(run.started_at) : "In der Warteschlange";
          if (run.trigger_type?.toLowerCase() === "manual") when += " · manuell";
          return (
            <Fragment key={run.id ?? index}>
              {index > 0 && <div style={{ height: 1, background: colors.border }} />}
              <div data-testid="run-row" style={{ display: "flex", flexDirection: "column", gap: space.xs, padding: space.md }}>
                <div style={{ display: "flex", alignItems: "center", justifyContent: "space-between", gap: space.sm }}>
                  <span style={{ ...textStyle(type.label), color: colors.fg }}>{when}</span>
                  <StatusPill label={pill.label} tone={pill.tone} />
                </div>
                {active && (
                  <div
                    role="progressbar"
                    aria-label="Fortschritt"
                    aria-valuenow={progressPercent(run.progress_percent)}
                    aria-valuemin={0}
                    aria-valuemax={100}
                    style={{ height: 4, borderRadius: radius.pill, background: colors.bgSunken, overflow: "hidden" }}
                  >
                    <div style={{ width: `${progressPercent(run.progress_percent)}%`, height: "100%", background: colors.accent }} />
                  </div>
                )}
                <span style={{ ...textStyle(type.caption), color: colors.fgMuted }}>{runCaption(run)}</span>
                {run.error_code && (
                  <span style={{ ...textStyle(type.caption), color: dangerText }}>Fehlercode: {run.error_code}</span>
                )}
              </div>
            </Fragment>
          );
        })}
      </div>
    </section>
  );
}

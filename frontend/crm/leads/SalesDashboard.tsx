// "Auswertung": four key figures, the pipeline value per stage and the leads by source.
import { useState } from "react";
import { Card, Skeleton, textStyle, useKeyboardScrollable } from "../../ui/kit";
import { useTextShades } from "../../ui/theme/textShades";
import { useFabClearance } from "../../ui/app/navigation/fabClearance";
import { useTheme } from "../../ui/theme";
import { usePagePadding } from "../../ui/theme/breakpoint";
import { useFollowUpCount, useLeadSourceBreakdown, useNewLeadsThisWeek } from "../crmQueries";
import { barPercent, computePipelineMetrics, formatWinRate } from "../metrics";
import type { PipelineOverviewRow, PipelineStage } from "../types";
import { labelForSourceType, stageLabel } from "../vocabulary/labels";
import { formatAmount } from "../../ui/money";
import { leadCountText } from "./leadFilters";

export interface SalesDashboardProps {
  workspaceId: string;
  stages: readonly PipelineStage[];
  overview: readonly PipelineOverviewRow[];
}

const DASH = "\u2014";

export function SalesDashboard({ workspaceId, stages, overview }: SalesDashboardProps) {
  const { colors, space, type } = useTheme();
  const pagePadding = usePagePadding();
  const fabClearance = useFabClearance();
  const metrics = computePipelineMetrics(stages, overview);
  const newLeads = useNewLeadsThisWeek(workspaceId);
  const followUps = useFollowUpCount(workspaceId);
  const sources = useLeadSourceBreakdown(workspaceId);
  const heading = { margin: 0, ...textStyle(type.emphasis), color: colors.fg };
  // Figures only, nothing to tab to: the view itself takes the keys that scroll it.
  const [scroller, setScroller] = useState<HTMLDivElement | null>(null);
  useKeyboardScrollable(scroller);
  return (
    <div ref={setScroller} className="rivo-scroller" style={{ flex: 1, minHeight: 0, overflowY: "auto" }}>
      {/* At the header's edge, as the list and the board are. */}
      <div
        style={{
          display: "flex",
          flexDirection: "column",
          gap: space.lg,
          padding: `${space.lg}px ${pagePadding}px ${fabClearance || space.lg}px`,
        }}
      >
        <div style={{ display: "flex", flexWrap: "wrap", gap: space.md }}>
          <Metric label="Offener Pipeline-Wert" value={`${formatAmount(metrics.openValue)} €`} />
          <Metric label="Abschlussquote" value={formatWinRate(metrics.winRate)} />
          <Metric label="Neue Leads diese Woche" value={newLeads.data === undefined ? DASH : String(newLeads.data)} />
          <Metric
            label="Nachfassungen fällig"
            value={followUps.data === undefined ? DASH : String(followUps.data)}
            danger={(followUps.data ?? 0) > 0}
          />
        </div>

        <section style={{ display: "flex", flexDirection: "column", gap: space.sm }}>
          <h2 style={heading}>Pipeline-Wert pro Phase</h2>
          {stages.length === 0 ? (
            <span style={{ ...textStyle(type.body), color: colors.fgMuted }}>Noch keine Pipeline-Stufen vorhanden.</span>
          ) : (
            stages.map((stage) => {
              const row = overview.find((r) => r.stage_id === stage.id);
              const value = Number(row?.potential_value_sum ?? 0);
              const fill = stage.is_won ? colors.success : stage.is_lost ? colors.danger : colors.accent;
              return (
                <Card key={stage.id} style={{ display: "flex", flexDirection: "column", gap: space.sm, padding: space.md }}>
                  <div style={{ display: "flex", justifyContent: "space-between", gap: space.md }}>
                    <span style={{ ...textStyle(type.label), color: colors.fg }}>{stageLabel(stage.name)}</span>
                    <span style={{ ...textStyle(type.caption), color: colors.fgMuted }}>{leadCountText(Number(row?.lead_count ?? 0))}</span>
                  </div>
                  <div style={{ height: 6, borderRadius: 3, background: colors.bgSunken, overflow: "hidden" }}>
                    <div style={{ height: "100%", width: `${barPercent(value, overview)}%`, background: fill, borderRadius: 3 }} />
                  </div>
                  <span style={{ ...textStyle(type.caption), color: colors.fgMuted }}>{formatAmount(value)} €</span>
                </Card>
              );
            })
          )}
        </section>

        <section style={{ display: "flex", flexDirection: "column", gap: space.sm }}>
          <h2 style={heading}>Leads nach Quelle</h2>
          {sources.isPending ? (
            [0, 1, 2].map((i) => <Skeleton key={i} height={20} />)
          ) : !sources.data || sources.data.length === 0 ? (
            <span style={{ ...textStyle(type.body), color: colors.fgMuted }}>Noch keine Leads vorhanden.</span>
          ) : (
            <Card style={{ padding: 0 }}>
              {sources.data.map((group, index) => (
                <div
                  key={group.sourceType ?? "none"}
                  style={{
                    display: "flex",
                    justifyContent: "space-between",
                    padding: `${space.sm}px ${space.md}px`,
                    borderTop: index === 0 ? "none" : `1px solid ${colors.border}`,
                    ...textStyle(type.body),
                    color: colors.fg,
                  }}
                >
                  <span>{labelForSourceType(group.sourceType)}</span>
                  <span>{group.count}</span>
                </div>
              ))}
            </Card>
          )}
        </section>
      </div>
    </div>
  );
}

function Metric({ label, value, danger = false }: { label: string; value: string; danger?: boolean }) {
  const { colors, space, type } = useTheme();
  const { dangerText } = useTextShades();
  return (
    <Card style={{ flex: "1 1 150px", minWidth: 150, display: "flex", flexDirection: "column", gap: space.xs, padding: space.md }}>
      <span style={{ ...textStyle(type.caption), color: colors.fgMuted }}>{label}</span>
      <span style={{ ...textStyle(type.display), color: danger ? dangerText : colors.fg }}>{value}</span>
    </Card>
  );
}

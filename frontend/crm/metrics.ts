// The pipeline's key figures from its stages and overview rows: the open value, the won and lost
// counts and the win rate, and the width of a stage's value bar. A missing count or sum counts as 0.
import { wholePercent } from "../ui/money";
import type { PipelineOverviewRow, PipelineStage } from "./types";

export interface PipelineMetrics {
  /** Euros in the stages that are neither won nor lost. */
  openValue: number;
  wonCount: number;
  lostCount: number;
  /** Won of won and lost, from 0 to 1; null before any lead was closed. */
  winRate: number | null;
}

type StageFlags = Pick<PipelineStage, "id" | "is_won" | "is_lost">;
type OverviewFigures = Pick<PipelineOverviewRow, "stage_id" | "lead_count" | "potential_value_sum">;

export function computePipelineMetrics(stages: readonly StageFlags[], overview: readonly OverviewFigures[]): PipelineMetrics {
  const byId = new Map(stages.map((stage) => [stage.id, stage]));
  const metrics: PipelineMetrics = { openValue: 0, wonCount: 0, lostCount: 0, winRate: null };
  for (const row of overview) {
    const stage = byId.get(row.stage_id);
    if (!stage) continue;
    if (stage.is_won) metrics.wonCount += Number(row.lead_count ?? 0);
    else if (stage.is_lost) metrics.lostCount += Number(row.lead_count ?? 0);
    else metrics.openValue += Number(row.potential_value_sum ?? 0);
  }
  const closed = metrics.wonCount + metrics.lostCount;
  metrics.winRate = closed > 0 ? metrics.wonCount / closed : null;
  return metrics;
}

/** The win rate as shown: "67 %" (halves upwards), or "—" while no lead was closed. */
export function formatWinRate(winRate: number | null): string {
  return winRate === null ? "\u2014" : `${wholePercent(winRate)} %`;
}

/**
 * A stage's value bar in percent of the track: its value against L, the largest sum of all overview
 * rows but at least 1 (so all-zero sums give no division by 0), and never under 2, so an empty stage
 * still shows a sliver.
 */
export function barPercent(value: number, overview: readonly Pick<PipelineOverviewRow, "potential_value_sum">[]): number {
  const largest = Math.max(1, ...overview.map((row) => Number(row.potential_value_sum ?? 0)));
  return Math.max(2, (value / largest) * 100);
}

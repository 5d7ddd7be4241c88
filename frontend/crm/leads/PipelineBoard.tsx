// The pipeline board: one column per stage of the default pipeline, each paging its own leads. The
// board moves nothing; a lead changes its stage in its detail.
import { useState } from "react";
import { useSeenOnce } from "../../ui/hooks/useSeenOnce";
import type { WorkspaceMember } from "../../data/members";
import { Spinner, singleLine, textStyle } from "../../ui/kit";
import { VirtualRows } from "../../ui/kit/VirtualRows";
import { useFabClearance } from "../../ui/app/navigation/fabClearance";
import { usePagePadding } from "../../ui/theme/breakpoint";
import { useTheme } from "../../ui/theme";
import { useLeadsByStage } from "../hooks/queries";
import type { PipelineOverviewRow, PipelineStage } from "../types";
import { stageLabel } from "../vocabulary/labels";
import { LeadListCard } from "./LeadListCard";
import { loadNextPage, nearEnd, assigneeNamesFor, type LeadQuery } from "./LeadList";

export const PIPELINE_COLUMN_WIDTH = 296;
/**
 * Cards drawn beyond a column's visible part. The board draws every column at once, so each card
 * drawn ahead of time counts seven times; two cards of scroll ahead keep a column's scrolling smooth.
 */
const COLUMN_OVERSCAN = 2;

export interface PipelineBoardProps {
  workspaceId: string;
  stages: readonly PipelineStage[];
  overview: readonly PipelineOverviewRow[];
  members: readonly WorkspaceMember[] | undefined;
  onLeadPress: (leadId: string) => void;
}

/** The lead count of a stage from the overview, 0 without a row. */
export function stageCount(overview: readonly PipelineOverviewRow[], stageId: string): number {
  return Number(overview.find((row) => row.stage_id === stageId)?.lead_count ?? 0);
}

export function PipelineBoard({ workspaceId, stages, overview, members, onLeadPress }: PipelineBoardProps) {
  const { space } = useTheme();
  const pagePadding = usePagePadding();
  const [board, setBoard] = useState<HTMLDivElement | null>(null);
  return (
    <div ref={setBoard} data-testid="pipeline-board" style={{ flex: 1, minHeight: 0, display: "flex", gap: space.md, overflowX: "auto", padding: pagePadding }}>
      {stages.map((stage) => (
        <PipelineColumn
          key={stage.id}
          workspaceId={workspaceId}
          stage={stage}
          count={stageCount(overview, stage.id)}
          members={members}
          onLeadPress={onLeadPress}
          board={board}
        />
      ))}
    </div>
  );
}

export interface PipelineColumnProps {
  workspaceId: string;
  stage: PipelineStage;
  count: number;
  members: readonly WorkspaceMember[] | undefined;
  onLeadPress: (leadId: string) => void;
  /** The board's scrolling row; its cards are drawn once the column comes near its visible part. */
  board?: HTMLElement | null;
}

export function PipelineColumn({ workspaceId, stage, count, members, onLeadPress, board = null }: PipelineColumnProps) {
  const { colors, radius, space, type } = useTheme();
  const fabClearance = useFabClearance();
  const leads = useLeadsByStage(workspaceId, stage.id) as LeadQuery;
  const assigneeNameFor = assigneeNamesFor(members);
  const [scroller, setScroller] = useState<HTMLDivElement | null>(null);
  const [column, setColumn] = useState<HTMLElement | null>(null);
  // Drawing every column's cards at once held the page for a moment; those out of view wait until
  // the board scrolls them near (their leads are read meanwhile).
  const inView = useSeenOnce(column, board, PIPELINE_COLUMN_WIDTH);
  const label = stageLabel(stage.name);
  const dot = stage.is_won ? colors.success : stage.is_lost ? colors.danger : colors.accent;
  const rows = leads.data?.pages.flat() ?? [];
  return (
    <section
      ref={setColumn}
      aria-label={label}
      style={{
        flex: `0 0 ${PIPELINE_COLUMN_WIDTH}px`,
        width: PIPELINE_COLUMN_WIDTH,
        display: "flex",
        flexDirection: "column",
        minHeight: 0,
        background: colors.bgSunken,
        border: `1px solid ${colors.border}`,
        borderRadius: radius.md,
        boxSizing: "border-box",
      }}
    >
      <header style={{ display: "flex", alignItems: "center", gap: space.sm, padding: space.md }}>
        <span aria-hidden="true" style={{ width: 8, height: 8, borderRadius: 4, background: dot, flexShrink: 0 }} />
        <h2 style={{ margin: 0, flex: 1, minWidth: 0, ...textStyle(type.label), ...singleLine, color: colors.fg }}>{label}</h2>
        <span
          data-testid="stage-count"
          style={{ ...textStyle(type.caption), color: colors.fgMuted, background: colors.bgElevated, borderRadius: radius.pill, padding: "0 8px" }}
        >
          {count}
        </span>
      </header>
      <div ref={setScroller} style={{ flex: 1, minHeight: 0, overflowY: "auto", padding: `0 ${space.sm}px ${fabClearance || space.sm}px` }} onScroll={(e) => nearEnd(e) && loadNextPage(leads)}>
        {leads.isPending || !inView || !scroller ? (
          <div style={{ display: "flex", justifyContent: "center", padding: space.md }}>
            <Spinner color={colors.accent} />
          </div>
        ) : rows.length === 0 ? (
          <div
            style={{
              ...textStyle(type.caption),
              color: colors.fgMuted,
              textAlign: "center",
              padding: space.lg,
              border: `1px dashed ${colors.border}`,
              borderRadius: radius.sm,
            }}
          >
            Keine Leads in dieser Stufe
          </div>
        ) : (
          <VirtualRows
            items={rows}
            keyFor={(lead) => lead.id}
            scrollElement={scroller}
            estimateSize={120}
            overscan={COLUMN_OVERSCAN}
            renderRow={(lead) => (
              <div style={{ paddingBottom: space.sm }}>
                <LeadListCard lead={lead} hideStage assigneeName={assigneeNameFor(lead.assigned_to)} onPress={() => onLeadPress(lead.id)} />
              </div>
            )}
          />
        )}
        {leads.isFetchingNextPage && <Spinner color={colors.accent} />}
      </div>
    </section>
  );
}

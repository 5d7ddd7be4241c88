// The pipeline board: one column per stage of the default pipeline, each paging its own leads. The
// board moves nothing; a lead changes its stage in its detail.
import { useEffect, useState } from "react";
import type { WorkspaceMember } from "../../data/members";
import { singleLine, Spinner, textStyle, VirtualRows } from "../../ui/kit";
import { useFabClearance } from "../../ui/app/navigation/fabClearance";
import { usePagePadding } from "../../ui/theme/breakpoint";
import { useTheme } from "../../ui/theme";
import { useLeadsByStage } from "../crmQueries";
import type { PipelineOverviewRow, PipelineStage } from "../types";
import { stageLabel } from "../vocabulary/labels";
import { LeadListCard } from "./LeadListCard";
import { leadKey, loadNextPage, nearEnd, useAssigneeNames, useLeadRows, type LeadQuery } from "./LeadList";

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

/**
 * How far (in pixels from the board's start, one column ahead included) the board has been shown,
 * growing as it scrolls or widens; infinite where it is not laid out. Starts at 0 and is first taken
 * after a frame, so the columns' waits show before any cards are drawn.
 */
function useShownReach(board: HTMLElement | null): number {
  const [reach, setReach] = useState(0);
  useEffect(() => {
    if (!board) return;
    const update = () => {
      const shown = board.clientWidth === 0 ? Infinity : board.scrollLeft + board.clientWidth + PIPELINE_COLUMN_WIDTH;
      setReach((before) => Math.max(before, shown));
    };
    const frame = typeof requestAnimationFrame === "function" ? requestAnimationFrame(update) : setTimeout(update, 0);
    board.addEventListener("scroll", update, { passive: true });
    const observer = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(update);
    observer?.observe(board);
    return () => {
      if (typeof cancelAnimationFrame === "function") cancelAnimationFrame(frame as number);
      else clearTimeout(frame);
      board.removeEventListener("scroll", update);
      observer?.disconnect();
    };
  }, [board]);
  return reach;
}

export function PipelineBoard({ workspaceId, stages, overview, members, onLeadPress }: PipelineBoardProps) {
  const { space } = useTheme();
  const pagePadding = usePagePadding();
  const [board, setBoard] = useState<HTMLDivElement | null>(null);
  // Drawing every column's cards at once held the page for a moment; a column beyond the shown part
  // draws its cards once the board scrolls near it (its leads are read meanwhile).
  const reach = useShownReach(board);
  return (
    <div ref={setBoard} data-testid="pipeline-board" style={{ flex: 1, minHeight: 0, display: "flex", gap: space.md, overflowX: "auto", padding: pagePadding }}>
      {stages.map((stage, index) => (
        <PipelineColumn
          key={stage.id}
          workspaceId={workspaceId}
          stage={stage}
          count={stageCount(overview, stage.id)}
          members={members}
          onLeadPress={onLeadPress}
          cards={index * (PIPELINE_COLUMN_WIDTH + space.md) < reach ? "drawn" : reach === 0 ? "waiting" : "later"}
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
  /**
   * "drawn"; "waiting" until the board knows its shown part (the column shows its wait); "later" for
   * a column beyond it, whose body stays empty (and still) until the board scrolls near it.
   */
  cards?: "drawn" | "waiting" | "later";
}

export function PipelineColumn({ workspaceId, stage, count, members, onLeadPress, cards = "drawn" }: PipelineColumnProps) {
  const { colors, radius, space, type } = useTheme();
  const fabClearance = useFabClearance();
  const leads = useLeadsByStage(workspaceId, stage.id) as LeadQuery;
  const assigneeNameFor = useAssigneeNames(members);
  const [scroller, setScroller] = useState<HTMLDivElement | null>(null);
  const label = stageLabel(stage.name);
  const dot = stage.is_won ? colors.success : stage.is_lost ? colors.danger : colors.accent;
  const rows = useLeadRows(leads);
  return (
    <section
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
        {cards === "later" ? null : leads.isPending || cards === "waiting" || !scroller ? (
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
            keyFor={leadKey}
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

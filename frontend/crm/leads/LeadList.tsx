// The lead list of the CRM screen: a table on desktop, cards on narrow windows, 25 rows a page.
import type { InfiniteData, UseInfiniteQueryResult } from "@tanstack/react-query";
import { useState, type UIEvent } from "react";
import { displayNameFor, type WorkspaceMember } from "../../data/members";
import { failedWithoutData } from "../../data/readFailure";
import { Avatar, Briefcase, EmptyState, ErrorState, ScoreIndicator, singleLine, Skeleton, Spinner, StatusPill, Table, type TableColumn, textStyle, VirtualRows } from "../../ui/kit";
import { useFabClearance } from "../../ui/app/navigation/fabClearance";
import { useBreakpoint, usePagePadding } from "../../ui/theme/breakpoint";
import { useTheme } from "../../ui/theme";
import { END_THRESHOLD } from "../screens/RecordListScreen";
import type { LeadTableRow } from "../types";
import { leadPriorityLabels, leadPriorityTones, stageLabel } from "../vocabulary/labels";
import { LeadListCard, NextStep, UNKNOWN_COMPANY } from "./LeadListCard";

export type LeadQuery = UseInfiniteQueryResult<InfiniteData<LeadTableRow[], unknown>>;

export interface LeadListProps {
  query: LeadQuery;
  members: readonly WorkspaceMember[] | undefined;
  /** Whether the user may create leads; the empty table invites it only then. */
  canCreate: boolean;
  onLeadPress: (leadId: string) => void;
}

/**
 * The assignee's name by user id; no assignee, no name. An assignee who is not among the loaded
 * members (a former member, or anyone while the members load) reads "Unbekannt", never as unassigned.
 */
export function assigneeNamesFor(members: readonly WorkspaceMember[] | undefined): (userId: string | null) => string | null {
  return (userId) => {
    if (!userId) return null;
    return displayNameFor(members?.find((m) => m.userId === userId));
  };
}

export function loadNextPage(query: LeadQuery): void {
  if (query.hasNextPage && !query.isFetchingNextPage) void query.fetchNextPage();
}

export function nearEnd(event: UIEvent<HTMLElement>): boolean {
  const el = event.currentTarget;
  return el.scrollHeight - el.scrollTop - el.clientHeight <= el.clientHeight * END_THRESHOLD;
}

export function LeadList({ query, members, canCreate, onLeadPress }: LeadListProps) {
  const { colors, space } = useTheme();
  const { isDesktop } = useBreakpoint();
  const pagePadding = usePagePadding();
  const fabClearance = useFabClearance();
  const assigneeNameFor = assigneeNamesFor(members);
  const [scroller, setScroller] = useState<HTMLDivElement | null>(null);
  if (failedWithoutData(query)) {
    return <ErrorState description="Die Leads konnten nicht geladen werden." error={query.error} onRetry={() => void query.refetch()} />;
  }
  if (isDesktop) {
    return (
      <div style={{ flex: 1, minHeight: 0, display: "flex", flexDirection: "column", padding: pagePadding, paddingTop: space.md }}>
        <LeadTable query={query} assigneeNameFor={assigneeNameFor} canCreate={canCreate} onLeadPress={onLeadPress} />
      </div>
    );
  }
  if (query.isPending) {
    return (
      <div style={{ display: "flex", flexDirection: "column", gap: space.sm, padding: pagePadding }}>
        {[0, 1, 2, 3].map((i) => (
          <Skeleton key={i} height={120} />
        ))}
      </div>
    );
  }
  const rows = query.data?.pages.flat() ?? [];
  if (rows.length === 0) return <EmptyState icon={Briefcase} title="Keine Leads" description="Für diese Auswahl gibt es aktuell keine Leads." />;
  return (
    <div ref={setScroller} data-testid="lead-cards" style={{ flex: 1, minHeight: 0, overflowY: "auto", padding: `0 ${pagePadding}px ${fabClearance}px` }} onScroll={(e) => nearEnd(e) && loadNextPage(query)}>
      <VirtualRows
        items={rows}
        keyFor={(lead) => lead.id}
        scrollElement={scroller}
        estimateSize={128}
        renderRow={(lead) => (
          <div style={{ paddingBottom: space.sm }}>
            <LeadListCard lead={lead} assigneeName={assigneeNameFor(lead.assigned_to)} onPress={() => onLeadPress(lead.id)} />
          </div>
        )}
      />
      {query.isFetchingNextPage && (
        <div style={{ display: "flex", justifyContent: "center", padding: space.md }}>
          <Spinner color={colors.accent} label="Weitere Leads werden geladen" />
        </div>
      )}
    </div>
  );
}

export interface LeadTableProps {
  query: LeadQuery;
  assigneeNameFor: (userId: string | null) => string | null;
  canCreate: boolean;
  onLeadPress: (leadId: string) => void;
}

// Room for the longest label of the stage and priority pills ("Angebot versendet", "Dringend") and for
// "Nicht zugewiesen" and "Kein nächster Schritt", so those are never cut; the free texts (company,
// name, next step) give way instead and show their whole text as a tooltip.
const STAGE_MIN_WIDTH = 134;
const PRIORITY_MIN_WIDTH = 80;
const ASSIGNEE_MIN_WIDTH = 134;
const NEXT_STEP_MIN_WIDTH = 124;

// A member who may only read the CRM is not told to create a lead.
const emptyTableText = (canCreate: boolean) =>
  canCreate ? "Für diese Auswahl gibt es aktuell keine Leads. Filter zurücksetzen oder einen neuen Lead anlegen." : "Für diese Auswahl gibt es aktuell keine Leads. Filter zurücksetzen.";

export function LeadTable({ query, assigneeNameFor, canCreate, onLeadPress }: LeadTableProps) {
  const { colors, space, type } = useTheme();
  const muted = { color: colors.fgMuted };
  const columns: TableColumn<LeadTableRow>[] = [
    {
      key: "company",
      header: "Unternehmen",
      flex: 2.4,
      render: (l) => (
        <span style={{ display: "flex", flexDirection: "column", paddingRight: space.md }}>
          <span title={l.companies?.name ?? undefined} style={{ ...singleLine, ...textStyle(type.label) }}>
            {l.companies?.name ?? UNKNOWN_COMPANY}
          </span>
          {l.companies?.city && (
            <span title={l.companies.city} style={{ ...singleLine, ...textStyle(type.caption), ...muted }}>
              {l.companies.city}
            </span>
          )}
        </span>
      ),
    },
    {
      key: "stage",
      header: "Stufe",
      flex: 1.2,
      minWidth: STAGE_MIN_WIDTH,
      render: (l) =>
        l.pipeline_stages ? (
          <span style={{ display: "flex", paddingRight: space.sm }}>
            <StatusPill label={stageLabel(l.pipeline_stages.name)} tone="neutral" />
          </span>
        ) : (
          <span style={muted}>–</span>
        ),
    },
    {
      key: "priority",
      header: "Priorität",
      flex: 1,
      minWidth: PRIORITY_MIN_WIDTH,
      render: (l) => <StatusPill label={leadPriorityLabels[l.priority] ?? l.priority} tone={leadPriorityTones[l.priority] ?? "neutral"} />,
    },
    { key: "score", header: "Score", width: 80, render: (l) => <ScoreIndicator score={l.score} compact /> },
    {
      key: "assignee",
      header: "Zuständig",
      flex: 1.4,
      minWidth: ASSIGNEE_MIN_WIDTH,
      render: (l) => {
        const name = assigneeNameFor(l.assigned_to);
        return (
          <span style={{ display: "inline-flex", alignItems: "center", gap: 6, minWidth: 0, maxWidth: "100%" }}>
            <Avatar name={name} size={22} />
            <span title={name ?? undefined} style={{ ...singleLine, ...(name ? {} : muted) }}>
              {name ?? "Nicht zugewiesen"}
            </span>
          </span>
        );
      },
    },
    {
      key: "next",
      header: "Nächster Schritt",
      flex: 2,
      minWidth: NEXT_STEP_MIN_WIDTH,
      render: (l) =>
        l.next_action ? (
          <span style={{ display: "flex", flexDirection: "column" }}>
            <span title={l.next_action} style={singleLine}>
              {l.next_action}
            </span>
            {l.next_action_at && <NextStep lead={l} />}
          </span>
        ) : (
          <NextStep lead={l} />
        ),
    },
  ];
  const rows = query.data?.pages.flat() ?? [];
  return (
    <Table
      style={{ flex: 1 }}
      columns={columns}
      data={rows}
      keyExtractor={(l) => l.id}
      onRowPress={(l) => onLeadPress(l.id)}
      onEndReached={() => loadNextPage(query)}
      onEndReachedThreshold={END_THRESHOLD}
      emptyComponent={
        query.isPending ? (
          <div style={{ display: "flex", justifyContent: "center", padding: space.xl }}>
            <Spinner color={colors.accent} label="Leads werden geladen" />
          </div>
        ) : (
          <EmptyState
            compact
            icon={Briefcase}
            title="Keine Leads"
            description={emptyTableText(canCreate)}
          />
        )
      }
      footerComponent={query.isFetchingNextPage ? <Spinner color={colors.accent} label="Weitere Leads werden geladen" /> : undefined}
    />
  );
}

// "Timeline": the lead's entries, newest first, page by page as the scroll nears the end, kept
// live by the lead's change feed while shown.
import { useCallback, useEffect, useRef } from "react";
import { failedWithoutData, usePermissionIn } from "../../data";
import { EmptyState, ErrorState, Spinner } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { useLeadActivities } from "../hooks/queries";
import { useLeadActivitiesRealtime } from "../hooks/realtime";
import { NoteActions } from "./NoteActions";
import { TimelineEntry } from "./TimelineEntry";

/** The next page loads once the rest below the visible part is shorter than this share of it. */
const END_REACHED_SHARE = 0.4;

/** `workspaceId` is the lead's own workspace, whose rights decide what may be edited. */
export function LeadTimelineTab({ leadId, workspaceId }: { leadId: string; workspaceId: string }) {
  const { colors, space } = useTheme();
  const canWrite = usePermissionIn(workspaceId, "crm.write");
  useLeadActivitiesRealtime(leadId);
  const activities = useLeadActivities(leadId);
  const scroller = useRef<HTMLDivElement | null>(null);
  const { hasNextPage, isFetchingNextPage, fetchNextPage } = activities;

  const loadMoreNearEnd = useCallback(() => {
    const element = scroller.current;
    if (!element || !hasNextPage || isFetchingNextPage) return;
    const rest = element.scrollHeight - element.scrollTop - element.clientHeight;
    if (rest < element.clientHeight * END_REACHED_SHARE) void fetchNextPage();
  }, [hasNextPage, isFetchingNextPage, fetchNextPage]);

  // A first page shorter than the view never scrolls, so look again after every page.
  useEffect(loadMoreNearEnd, [loadMoreNearEnd, activities.data]);

  if (activities.isPending) {
    return (
      <div style={{ display: "flex", justifyContent: "center", paddingTop: 24 }}>
        <Spinner color={colors.accent} label="Timeline wird geladen" />
      </div>
    );
  }
  if (failedWithoutData(activities)) {
    return <ErrorState description="Die Timeline konnte nicht geladen werden." error={activities.error} onRetry={() => void activities.refetch()} />;
  }
  const entries = activities.data?.pages.flat() ?? [];
  if (entries.length === 0) {
    return <EmptyState title="Noch keine Einträge" description="Für diesen Lead gibt es noch keine Timeline-Einträge." />;
  }
  return (
    <div ref={scroller} onScroll={loadMoreNearEnd} style={{ flex: 1, minHeight: 0, overflowY: "auto", padding: space.lg }}>
      <div role="list" aria-label="Timeline">
        {entries.map((activity) => (
          <TimelineEntry
            key={activity.id}
            activity={activity}
            actions={canWrite && activity.activity_type === "NOTE" ? <NoteActions activity={activity} /> : undefined}
          />
        ))}
      </div>
      {isFetchingNextPage && (
        <div style={{ display: "flex", justifyContent: "center", padding: space.md }}>
          <Spinner color={colors.accent} label="Weitere Einträge werden geladen" />
        </div>
      )}
    </div>
  );
}

// "Kalender": the active workspace's week, as a time grid on desktop windows and a day list on narrow ones.
import { useCallback, useMemo, useState } from "react";
import { failedWithoutData, useActiveWorkspace, usePermission } from "../../data";
import { useAuthSession } from "../../data/session";
import { ALL_WORKSPACES } from "../../data/workspaceStore";
import { PageHeader } from "../../ui/app/header/PageHeader";
import { pushRoute } from "../../ui/app/routing";
import { Button, Calendar, ChevronLeft, ChevronRight, EmptyState, ErrorState, IconButton, Plus, Spinner } from "../../ui/kit";
import { useBreakpoint } from "../../ui/theme/breakpoint";
import { useTheme } from "../../ui/theme";
import { CreateEventFlow, EVENT_ROUTE } from "./CreateEventFlow";
import { DayList } from "./DayList";
import { useEvents } from "./calendarQueries";
import { useDayKey } from "./useClock";
import { WeekGrid } from "./WeekGrid";
import { addDays, dayOfKey, formatWeekTitle, groupEventsByDay, startOfWeek } from "./week";

type CreateState = { open: false } | { open: true; start?: Date };

/** "6. – 12. Oktober 2025 · 3 Termine", the count once the read has data. */
export function weekSubtitle(weekStart: Date, count: number | undefined): string {
  const title = formatWeekTitle(weekStart);
  if (count === undefined) return title;
  return `${title} · ${count} ${count === 1 ? "Termin" : "Termine"}`;
}

export function CalendarScreen() {
  const { session } = useAuthSession();
  const { activeWorkspace, selectedWorkspaceId } = useActiveWorkspace(session?.user.id);
  const workspaceId = selectedWorkspaceId === ALL_WORKSPACES ? null : (activeWorkspace?.id ?? null);
  if (!workspaceId) {
    return (
      <>
        <PageHeader title="Kalender" />
        <EmptyState icon={Calendar} title="Bitte Workspace wählen" description="Der Kalender zeigt immer genau einen Arbeitsbereich." />
      </>
    );
  }
  return <Week workspaceId={workspaceId} />;
}

function Week({ workspaceId }: { workspaceId: string }) {
  const { colors, space } = useTheme();
  const { isDesktop } = useBreakpoint();
  const canWrite = usePermission("calendar.write");
  const todayKey = useDayKey();
  const [offset, setOffset] = useState(0);
  const [create, setCreate] = useState<CreateState>({ open: false });

  // The week follows today: past midnight (or back in the window) it is computed from the new day.
  const { weekStart, rangeStart, rangeEnd } = useMemo(() => {
    const start = addDays(startOfWeek(dayOfKey(todayKey)), 7 * offset);
    return { weekStart: start, rangeStart: start.toISOString(), rangeEnd: addDays(start, 7).toISOString() };
  }, [todayKey, offset]);
  const events = useEvents(workspaceId, rangeStart, rangeEnd);
  const grouped = useMemo(() => groupEventsByDay(events.data ?? [], weekStart), [events.data, weekStart]);
  // Stable handlers: the grid's columns and blocks skip re-rendering while their data is unchanged.
  const openEvent = useCallback((id: string) => pushRoute(EVENT_ROUTE + id), []);
  const createAt = useCallback((start: Date) => setCreate({ open: true, start }), []);

  const navigation = (
    <div style={{ display: "flex", alignItems: "center", gap: space.sm }}>
      <IconButton icon={ChevronLeft} accessibilityLabel="Vorherige Woche" onPress={() => setOffset((o) => o - 1)} />
      <Button label="Heute" variant="secondary" size="sm" disabled={offset === 0} onPress={() => setOffset(0)} />
      <IconButton icon={ChevronRight} accessibilityLabel="Nächste Woche" onPress={() => setOffset((o) => o + 1)} />
    </div>
  );
  const actions = isDesktop ? (
    <>
      {navigation}
      {canWrite && <Button label="Neuer Termin" icon={Plus} size="sm" onPress={() => setCreate({ open: true })} />}
    </>
  ) : undefined;

  let body;
  if (events.isPending) {
    body = (
      <div style={{ padding: space.xl, display: "flex", justifyContent: "center" }}>
        <Spinner color={colors.accent} label="Termine werden geladen" />
      </div>
    );
  } else if (failedWithoutData(events)) {
    body = <ErrorState description="Termine konnten nicht geladen werden." error={events.error} onRetry={() => void events.refetch()} />;
  } else if (isDesktop) {
    body = (
      <WeekGrid
        groupedByDay={grouped}
        onEventPress={openEvent}
        onSlotPress={canWrite ? createAt : undefined}
      />
    );
  } else {
    body = <DayList groupedByDay={grouped} todayKey={todayKey} onEventPress={openEvent} />;
  }

  return (
    <div style={{ flex: 1, minHeight: 0, display: "flex", flexDirection: "column" }}>
      <PageHeader
        title="Kalender"
        subtitle={weekSubtitle(weekStart, events.data?.length)}
        actions={actions}
        toolbar={isDesktop ? undefined : navigation}
      />
      {body}
      {create.open && (
        <CreateEventFlow
          workspaceId={workspaceId}
          initialStart={create.start}
          onDone={() => setCreate({ open: false })}
          onCancel={() => setCreate({ open: false })}
        />
      )}
    </div>
  );
}

// Today's appointments of the workspace and the user's open tasks. The day comes from a clock that is
// re-read every minute and when the window shows again, so the agenda moves on to the next day.
import { useMemo } from "react";
import { clockText, useDayKey, useEvents, type CalendarEvent } from "../calendar";
import { priorityLabelOf, priorityToneOf, useTasks, type Task } from "../tasks";
import { failedWithoutData } from "../../data";
import { useAppRouter } from "../../ui/app/routing";
import { describeDueDate } from "../../ui/dates/describeDueDate";
import { Calendar, Card, EmptyState, ErrorState, SectionHeader, Skeleton, SquareCheckBig, StatusPill, textStyle } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { useTextShades } from "../../ui/theme/textShades";
import { AgendaRow } from "./AgendaRow";
import { dayRangeOf } from "./dayRange";
import { AGENDA_TASK_LIMIT, ROUTES } from "./vocabulary";

const OPEN_TASKS = { state: "open" } as const;

export interface TodayAgendaProps {
  workspaceId: string;
  userId: string | null | undefined;
}

export function TodayAgenda({ workspaceId, userId }: TodayAgendaProps) {
  const { space } = useTheme();
  const day = useDayKey();
  const range = useMemo(() => dayRangeOf(day), [day]);
  return (
    <div style={{ display: "flex", flexDirection: "column", gap: space.lg }}>
      <TodayEvents workspaceId={workspaceId} start={range.start} end={range.end} />
      <OpenTasks workspaceId={workspaceId} userId={userId} />
    </div>
  );
}

function TodayEvents({ workspaceId, start, end }: { workspaceId: string; start: string; end: string }) {
  const { colors, space, type } = useTheme();
  const router = useAppRouter();
  const events = useEvents(workspaceId, start, end);
  const rows = events.data ?? [];

  let body;
  if (failedWithoutData(events)) {
    body = <ErrorState description="Termine konnten nicht geladen werden." error={events.error} onRetry={() => void events.refetch()} />;
  } else if (events.isPending) {
    body = (
      <div style={{ padding: space.lg }}>
        <Skeleton height={40} />
      </div>
    );
  } else if (rows.length === 0) {
    body = <EmptyState compact icon={Calendar} title="Keine Termine heute" />;
  } else {
    body = rows.map((event, i) => (
      <AgendaRow
        key={event.id}
        stripe
        title={event.title}
        subtitle={eventSubtitle(event)}
        leading={
          <span style={{ ...textStyle(type.label), color: colors.fgMuted, width: 44, flexShrink: 0, fontVariantNumeric: "tabular-nums" }}>
            {event.all_day ? "Ganzt." : clockText(new Date(event.start_at))}
          </span>
        }
        isLast={i === rows.length - 1}
        onPress={() => router.push(ROUTES.eventPrefix + event.id)}
      />
    ));
  }
  return (
    <section style={{ display: "flex", flexDirection: "column", gap: space.sm }}>
      <SectionHeader
        title="Termine heute"
        count={events.data ? rows.length : undefined}
        actionLabel="Kalender"
        onAction={() => router.push(ROUTES.calendar)}
      />
      <Card style={{ padding: 0, overflow: "hidden" }}>{body}</Card>
    </section>
  );
}

function eventSubtitle(event: CalendarEvent): string | undefined {
  return event.companies?.name || event.location || undefined;
}

function OpenTasks({ workspaceId, userId }: { workspaceId: string; userId: string | null | undefined }) {
  const { space } = useTheme();
  const router = useAppRouter();
  const tasks = useTasks(workspaceId, "mine", userId, OPEN_TASKS);
  const rows = (tasks.data?.pages[0] ?? []).slice(0, AGENDA_TASK_LIMIT);

  let body;
  if (failedWithoutData(tasks)) {
    body = <ErrorState description="Aufgaben konnten nicht geladen werden." error={tasks.error} onRetry={() => void tasks.refetch()} />;
  } else if (tasks.isPending) {
    body = (
      <div style={{ display: "flex", flexDirection: "column", gap: space.sm, padding: space.lg }}>
        <Skeleton height={36} />
        <Skeleton height={36} />
      </div>
    );
  } else if (rows.length === 0) {
    body = <EmptyState compact icon={SquareCheckBig} title="Keine offenen Aufgaben" />;
  } else {
    body = rows.map((task, i) => (
      <TaskRow key={task.id} task={task} isLast={i === rows.length - 1} onPress={() => router.push(ROUTES.taskPrefix + task.id)} />
    ));
  }
  return (
    <section style={{ display: "flex", flexDirection: "column", gap: space.sm }}>
      <SectionHeader title="Meine offenen Aufgaben" actionLabel="Alle" onAction={() => router.push(ROUTES.tasks)} />
      <Card style={{ padding: 0, overflow: "hidden" }}>{body}</Card>
    </section>
  );
}

function TaskRow({ task, isLast, onPress }: { task: Task; isLast: boolean; onPress: () => void }) {
  const { colors } = useTheme();
  const { accentText, dangerText } = useTextShades();
  const due = describeDueDate(task.due_at);
  const dueColor = due.tone === "overdue" ? dangerText : due.tone === "today" ? accentText : colors.fgMuted;
  const urgent = task.priority === "HIGH" || task.priority === "URGENT";
  return (
    <AgendaRow
      title={task.title}
      subtitle={<span style={{ color: dueColor }}>{due.label}</span>}
      leading={<SquareCheckBig size={16} color={colors.fgMuted} aria-hidden="true" style={{ flexShrink: 0 }} />}
      trailing={urgent ? <StatusPill label={priorityLabelOf(task.priority) ?? task.priority} tone={priorityToneOf(task.priority)} /> : undefined}
      isLast={isLast}
      onPress={onPress}
    />
  );
}

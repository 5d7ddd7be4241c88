// "Aufgaben": the active workspace's tasks by scope and state, with search and paging by 25.
import { useRef, useState, type UIEvent } from "react";
import { failedWithoutData, useActiveWorkspace, usePermission } from "../../data";
import { useAuthSession } from "../../data/session";
import { PageHeader } from "../../ui/app/header/PageHeader";
import { pushRoute } from "../../ui/app/routing";
import { useDebouncedValue } from "../../ui/hooks/useDebouncedValue";
import {
  bareButton,
  Button,
  DueLabel,
  EmptyState,
  ErrorState,
  Plus,
  SearchField,
  Segmented,
  Skeleton,
  Spinner,
  StatusPill,
  Table,
  textStyle,
  type TableColumn,
  useShownText,
} from "../../ui/kit";
import { useBreakpoint, usePagePadding } from "../../ui/theme/breakpoint";
import { useTheme } from "../../ui/theme";
import { ALL_WORKSPACES } from "../../data/workspaceStore";
import { CreateTaskFlow, TASK_ROUTE } from "./CreateTaskFlow";
import { TaskCheckbox } from "./TaskCheckbox";
import { useTasks } from "./taskQueries";
import { isDone, linkedNameOf } from "./taskRows";
import { useFabClearance } from "../../ui/app/navigation/fabClearance";
import { useTaskToggle } from "./useTaskToggle";
import { priorityLabelOf, priorityToneOf, statusLabelOf, statusToneOf } from "./vocabulary";
import type { Task, TaskScope } from "./types";

type TaskState = "open" | "done";

const END_THRESHOLD = 0.4;

/** The empty list's text; the hint to create one only for a user who may. */
export function emptyTextFor(state: TaskState, search: string, canCreate: boolean): { title: string; description: string } {
  if (state === "done") return { title: "Noch nichts erledigt", description: "Abgehakte Aufgaben erscheinen hier." };
  if (search !== "") return { title: "Keine Treffer", description: "Für diese Suche gibt es keine offenen Aufgaben." };
  return {
    title: "Alles erledigt",
    description: canCreate ? "Keine offenen Aufgaben – neue legst du über „+“ oder per Schnellerfassung an." : "Keine offenen Aufgaben.",
  };
}

export function TaskListScreen() {
  const { session } = useAuthSession();
  const userId = session?.user.id;
  const { activeWorkspace, selectedWorkspaceId } = useActiveWorkspace(userId);
  const workspaceId = selectedWorkspaceId === ALL_WORKSPACES ? null : (activeWorkspace?.id ?? null);
  if (!workspaceId) {
    return (
      <>
        <PageHeader title="Aufgaben" />
        <EmptyState title="Bitte Workspace wählen" description="Aufgaben zeigen immer genau einen Arbeitsbereich." />
      </>
    );
  }
  return <TaskList workspaceId={workspaceId} userId={userId} />;
}

function TaskList({ workspaceId, userId }: { workspaceId: string; userId: string | undefined }) {
  const { colors, space, type } = useTheme();
  const fabClearance = useFabClearance();
  const { isDesktop } = useBreakpoint();
  const pagePadding = usePagePadding();
  const canWrite = usePermission("tasks.write");
  const [scope, setScope] = useState<TaskScope>("mine");
  const [state, setState] = useState<TaskState>("open");
  const [search, setSearch] = useState("");
  const [creating, setCreating] = useState(false);
  const debounced = useDebouncedValue(search, 350);
  const list = useTasks(workspaceId, scope, userId, { search: debounced === "" ? undefined : debounced, state });
  const toggle = useTaskToggle(workspaceId);
  const tasks = list.data?.pages.flat() ?? [];

  const loadMore = () => {
    if (list.hasNextPage && !list.isFetchingNextPage) void list.fetchNextPage();
  };
  const openTask = (task: Task) => pushRoute(TASK_ROUTE + task.id);
  const empty = emptyTextFor(state, debounced, canWrite);

  const toolbar = (
    <div
      style={{
        display: "flex",
        flexDirection: isDesktop ? "row" : "column",
        gap: space.sm,
        alignItems: isDesktop ? "center" : "stretch",
      }}
    >
      <div style={{ display: "flex", gap: space.sm }}>
        <div style={{ flex: isDesktop ? undefined : 1 }}>
          <Segmented
            fit={isDesktop}
            value={scope}
            onChange={(v) => setScope(v as TaskScope)}
            options={[
              { value: "mine", label: "Meine" },
              { value: "all", label: "Alle" },
            ]}
          />
        </div>
        <div style={{ flex: isDesktop ? undefined : 1 }}>
          <Segmented
            fit={isDesktop}
            value={state}
            onChange={(v) => setState(v as TaskState)}
            options={[
              { value: "open", label: "Offen" },
              { value: "done", label: "Erledigt" },
            ]}
          />
        </div>
      </div>
      <SearchField value={search} onChangeText={setSearch} placeholder="Aufgaben suchen" width={isDesktop ? 260 : undefined} flex={!isDesktop} />
    </div>
  );

  const header = (
    <PageHeader
      title="Aufgaben"
      actions={
        isDesktop && canWrite ? <Button size="sm" icon={Plus} label="Neue Aufgabe" onPress={() => setCreating(true)} /> : undefined
      }
      toolbar={toolbar}
    />
  );

  let body;
  if (failedWithoutData(list)) {
    body = <ErrorState description="Aufgaben konnten nicht geladen werden." error={list.error} onRetry={() => void list.refetch()} />;
  } else if (isDesktop) {
    const columns: TableColumn<Task>[] = [
      {
        key: "done",
        header: "",
        spokenHeader: "Erledigt",
        width: 36,
        render: (t) => <TaskCheckbox done={isDone(t)} title={t.title} disabled={!canWrite} onToggle={() => toggle(t)} />,
      },
      { key: "title", header: "Titel", flex: 3, render: (t) => <TaskTitle task={t} gapAfter={space.md} /> },
      {
        key: "due",
        header: "Fällig",
        flex: 1.3,
        // Room for the longest due label ("Seit 30 Tagen fällig" with its clock) at the window's least width.
        minWidth: 150,
        render: (t) =>
          isDone(t) ? (
            <span style={{ ...textStyle(type.caption), color: colors.fgMuted }}>Erledigt</span>
          ) : (
            <span style={{ display: "flex", paddingRight: space.sm }}>
              <DueLabel iso={t.due_at} emptyLabel="Ohne Datum" />
            </span>
          ),
      },
      {
        key: "priority",
        header: "Priorität",
        flex: 1,
        render: (t) => <StatusPill label={priorityLabelOf(t.priority) ?? t.priority} tone={priorityToneOf(t.priority)} />,
      },
      {
        key: "status",
        header: "Status",
        flex: 1,
        render: (t) => <StatusPill label={statusLabelOf(t.status) ?? t.status} tone={statusToneOf(t.status)} />,
      },
      { key: "link", header: "Verknüpft mit", flex: 1.6, render: (t) => linkedNameOf(t) },
    ];
    body = list.isPending ? (
      <div style={{ padding: space.xl, display: "flex", justifyContent: "center" }}>
        <Spinner color={colors.accent} label="Aufgaben werden geladen" />
      </div>
    ) : (
      <Table
        // Apart from the header's bottom line, so the two lines do not run together.
        style={{ marginTop: space.md, marginLeft: pagePadding, marginRight: pagePadding, marginBottom: pagePadding }}
        columns={columns}
        data={tasks}
        keyExtractor={(t) => t.id}
        onRowPress={openTask}
        emptyComponent={<EmptyState compact title={empty.title} description={empty.description} />}
        onEndReached={loadMore}
        onEndReachedThreshold={END_THRESHOLD}
        footerComponent={list.isFetchingNextPage ? <Spinner color={colors.accent} /> : undefined}
      />
    );
  } else {
    body = list.isPending ? (
      <div style={{ display: "flex", flexDirection: "column", gap: space.sm, padding: space.md }}>
        {[0, 1, 2].map((i) => (
          <Skeleton key={i} height={56} />
        ))}
      </div>
    ) : tasks.length === 0 ? (
      <EmptyState title={empty.title} description={empty.description} />
    ) : (
      <div style={{ flex: 1, overflowY: "auto", paddingBottom: fabClearance }} onScroll={(e) => nearEnd(e) && loadMore()} data-testid="task-rows">
        {tasks.map((t) => (
          <NarrowRow key={t.id} task={t} canWrite={canWrite} onToggle={() => toggle(t)} onOpen={() => openTask(t)} />
        ))}
        {list.isFetchingNextPage && <Spinner color={colors.accent} />}
      </div>
    );
  }

  return (
    <div style={{ display: "flex", flexDirection: "column", flex: 1, minHeight: 0 }}>
      {header}
      <div style={{ flex: 1, minHeight: 0, display: "flex", flexDirection: "column" }}>{body}</div>
      {creating && (
        <CreateTaskFlow workspaceId={workspaceId} onDone={() => setCreating(false)} onCancel={() => setCreating(false)} />
      )}
    </div>
  );
}

function nearEnd(event: UIEvent<HTMLElement>): boolean {
  const el = event.currentTarget;
  return el.scrollHeight - el.scrollTop - el.clientHeight <= el.clientHeight * END_THRESHOLD;
}

/** The title on one line; `gapAfter` keeps a cut-off title clear of the next column. */
function TaskTitle({ task, gapAfter = 0 }: { task: Task; gapAfter?: number }) {
  const { colors } = useTheme();
  const done = isDone(task);
  return (
    <span
      style={{
        display: "block",
        paddingRight: gapAfter,
        whiteSpace: "nowrap",
        overflow: "hidden",
        textOverflow: "ellipsis",
        color: done ? colors.fgMuted : colors.fg,
        textDecoration: done ? "line-through" : undefined,
      }}
    >
      {task.title}
    </span>
  );
}

/**
 * A row of the narrow list: the check box beside one button that opens the task, so a key on the
 * check box only toggles it.
 */
function NarrowRow({ task, canWrite, onToggle, onOpen }: { task: Task; canWrite: boolean; onToggle: () => void; onOpen: () => void }) {
  const { colors, space, type } = useTheme();
  const link = task.companies?.name ?? task.contacts?.full_name;
  const showPriority = task.priority === "HIGH" || task.priority === "URGENT";
  const ref = useRef<HTMLButtonElement>(null);
  const name = useShownText(ref);
  return (
    <div
      style={{
        display: "flex",
        alignItems: "center",
        gap: space.md,
        paddingLeft: space.md,
        paddingRight: space.md,
        borderBottom: `1px solid ${colors.border}`,
      }}
    >
      <TaskCheckbox done={isDone(task)} title={task.title} disabled={!canWrite} onToggle={onToggle} />
      <button
        ref={ref}
        type="button"
        className="rivo-focusable"
        // Named by all the row shows, in its order.
        aria-label={name || task.title}
        onClick={onOpen}
        style={{
          ...bareButton,
          flex: 1,
          minWidth: 0,
          display: "flex",
          alignItems: "center",
          gap: space.md,
          paddingTop: space.sm,
          paddingBottom: space.sm,
          textAlign: "left",
        }}
      >
        <span style={{ flex: 1, minWidth: 0, display: "flex", flexDirection: "column", gap: 2 }}>
          <TaskTitle task={task} />{" "}
          <span style={{ display: "flex", gap: space.sm, alignItems: "center" }}>
            {!isDone(task) && <DueLabel iso={task.due_at} emptyLabel="Ohne Datum" />}{" "}
            {link && <span style={{ ...textStyle(type.caption), color: colors.fgMuted }}>{link}</span>}
          </span>
        </span>{" "}
        {showPriority && <StatusPill label={priorityLabelOf(task.priority) ?? task.priority} tone={priorityToneOf(task.priority)} />}
      </button>
    </div>
  );
}

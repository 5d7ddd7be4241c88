// One task: its text and links on the left, its properties (status, priority, due date, owner) on the right.
import { useState } from "react";
import { useActiveWorkspace, usePermissionIn } from "../../data";
import { displayNameFor, oneRowPerUser, useWorkspaceMembers } from "../../data/members";
import { useAuthSession } from "../../data/session";
import { threadRoute } from "../../communication/email";
import { DATE_HINT, DATE_PLACEHOLDER, dateInputToIso, isoToDateInput, isValidDateInput } from "../../ui/dates";
import {
  Avatar,
  Building2,
  Button,
  Card,
  Dialog,
  DueLabel,
  ErrorState,
  FormSheet,
  Input,
  LinkChip,
  Mail,
  PropertyRow,
  SelectSheet,
  Skeleton,
  Spinner,
  StatusPill,
  font,
  singleLine,
  textStyle,
  User,
  useWriteGuard,
} from "../../ui/kit";
import { goBackOr, pushRoute } from "../../ui/app/routing";
import { useBreakpoint } from "../../ui/theme/breakpoint";
import { useTheme } from "../../ui/theme";
import { TaskCheckbox } from "./TaskCheckbox";
import { TaskEditSheet } from "./TaskEditSheet";
import {
  useSetTaskDueDate,
  useSetTaskPrimaryOwner,
  useSetTaskPriority,
  useSetTaskStatus,
  useSoftDeleteTask,
  useTask,
} from "./taskQueries";
import { isDone, shortGermanDate } from "./taskRows";
import {
  humanizeTaskStatus,
  priorityLabelOf,
  priorityToneOf,
  statusToneOf,
  taskPriorityLabels,
  taskPriorityOptions,
  taskStatusLabels,
  taskStatusOptions,
} from "./vocabulary";
import { emailThreadOf, type Task } from "./types";

type OpenSheet = "status" | "priority" | "due" | "owner" | "edit" | "delete" | null;

export function TaskDetailScreen({ taskId }: { taskId: string | undefined }) {
  const { colors, space } = useTheme();
  const task = useTask(taskId);
  if (task.isPending && taskId) {
    return (
      <div style={{ padding: space.xl, display: "flex", justifyContent: "center" }}>
        <Spinner color={colors.accent} label="Aufgabe wird geladen" />
      </div>
    );
  }
  if (!task.data) {
    return (
      <ErrorState
        description="Diese Aufgabe konnte nicht geladen werden."
        error={task.error ?? undefined}
        onRetry={() => void task.refetch()}
        missing={{ title: "Aufgabe nicht gefunden", description: "Diese Aufgabe gibt es nicht, oder du hast keinen Zugriff darauf." }}
      />
    );
  }
  return <TaskDetail task={task.data} />;
}

function TaskDetail({ task }: { task: Task }) {
  const { colors, space, type } = useTheme();
  const { isDesktop } = useBreakpoint();
  const { session } = useAuthSession();
  useActiveWorkspace(session?.user.id);
  // The task's own workspace decides, also when another (or "ALL") is selected.
  const workspaceId = task.workspace_id;
  const canWrite = usePermissionIn(workspaceId, "tasks.write");
  const canAssign = usePermissionIn(workspaceId, "tasks.assign");
  const members = useWorkspaceMembers(workspaceId);
  const setStatus = useSetTaskStatus(workspaceId, task.id);
  // One status change at a time: a double press must not send the same change twice.
  const statusGuard = useWriteGuard();
  const setPriority = useSetTaskPriority(workspaceId, task.id);
  const setDue = useSetTaskDueDate(workspaceId, task.id);
  const setOwner = useSetTaskPrimaryOwner(workspaceId, task.id);
  const remove = useSoftDeleteTask(workspaceId, task.id);
  const [sheet, setSheet] = useState<OpenSheet>(null);
  const close = () => setSheet(null);

  const done = isDone(task);
  const owner = members.data?.find((m) => m.userId === task.primary_owner_id);
  const ownerName = task.primary_owner_id === null ? null : owner ? displayNameFor(owner) : "Unbekannt";
  // Until the members arrive the owner is not known to be unknown.
  const ownerLoading = task.primary_owner_id !== null && !owner && members.isPending;
  const thread = emailThreadOf(task.metadata);
  // The metadata is free JSON: only a UUID becomes the conversation's route.
  const threadLink = threadRoute(thread);
  const hasLinks = Boolean(task.companies || task.contacts || thread);

  const main = (
    <Card style={{ flex: 1, display: "flex", flexDirection: "column", gap: space.md }}>
      {/* A long title keeps its width; "Bearbeiten" moves below it rather than squeezing it. */}
      <div style={{ display: "flex", flexWrap: "wrap", alignItems: "center", justifyContent: "flex-end", gap: space.md }}>
        <div style={{ flex: "1 1 220px", minWidth: 0, display: "flex", alignItems: "center", gap: space.md }}>
        <TaskCheckbox
          done={done}
          title={task.title}
          disabled={!canWrite || setStatus.isPending || statusGuard.busy}
          onToggle={() => void statusGuard.run(() => setStatus.mutateAsync(done ? "OPEN" : "DONE").catch(() => undefined))}
        />
        <h1
          style={{
            margin: 0,
            flex: 1,
            minWidth: 0,
            overflowWrap: "anywhere",
            ...textStyle(type.title),
            color: done ? colors.fgMuted : colors.fg,
            textDecoration: done ? "line-through" : undefined,
          }}
        >
          {task.title}
        </h1>
        </div>
        {canWrite && <Button size="sm" variant="secondary" label="Bearbeiten" onPress={() => setSheet("edit")} />}
      </div>
      <p style={{ margin: 0, ...textStyle(type.body), whiteSpace: "pre-wrap", overflowWrap: "anywhere", color: task.description ? colors.fg : colors.fgMuted }}>
        {task.description || "Keine Beschreibung."}
      </p>
      {hasLinks && (
        <div style={{ display: "flex", gap: space.sm, flexWrap: "wrap", borderTop: `1px solid ${colors.border}`, paddingTop: space.md }}>
          {task.companies && <LinkChip icon={Building2} label={task.companies.name} />}
          {task.contacts && <LinkChip icon={User} label={task.contacts.full_name} />}
          {thread !== null && (
            <LinkChip icon={Mail} label="Aus E-Mail" onPress={threadLink ? () => pushRoute(threadLink) : undefined} />
          )}
        </div>
      )}
    </Card>
  );

  const properties = (
    <div style={{ width: isDesktop ? 360 : undefined, display: "flex", flexDirection: "column", gap: space.md }}>
      <Card>
        <PropertyRow
          label="Status"
          value={<StatusPill label={humanizeTaskStatus(task.status)} tone={statusToneOf(task.status)} />}
          onPress={canWrite ? () => setSheet("status") : undefined}
        />
        <PropertyRow
          label="Priorität"
          value={<StatusPill label={priorityLabelOf(task.priority) ?? task.priority} tone={priorityToneOf(task.priority)} />}
          onPress={canWrite ? () => setSheet("priority") : undefined}
        />
        <PropertyRow
          label="Fällig"
          value={
            done ? (
              (shortGermanDate(task.due_at) ?? "Ohne Datum")
            ) : (
              <DueLabel iso={task.due_at} emptyLabel="Ohne Datum" />
            )
          }
          onPress={canWrite ? () => setSheet("due") : undefined}
        />
        <PropertyRow
          label="Zuständig"
          isLast
          value={
            ownerLoading ? (
              <Skeleton width={140} height={20} />
            ) : (
              <span style={{ display: "inline-flex", alignItems: "center", gap: space.sm, minWidth: 0 }}>
                <Avatar name={ownerName} size={22} />
                <span style={{ ...singleLine, ...font("500", 14), lineHeight: "20px", color: colors.fg }}>{ownerName ?? "Niemandem zugewiesen"}</span>
              </span>
            )
          }
          onPress={canAssign ? () => setSheet("owner") : undefined}
        />
      </Card>
      {canWrite && (
        <div>
          <Button size="sm" variant="dangerGhost" label="Aufgabe löschen" loading={remove.isPending} onPress={() => setSheet("delete")} />
        </div>
      )}
    </div>
  );

  return (
    <div style={{ flex: 1, overflowY: "auto", padding: space.lg }}>
      <div style={{ display: "flex", flexDirection: isDesktop ? "row" : "column", gap: space.lg, alignItems: "flex-start" }}>
        <div style={{ flex: 1, width: isDesktop ? undefined : "100%", display: "flex" }}>{main}</div>
        <div style={{ width: isDesktop ? undefined : "100%" }}>{properties}</div>
      </div>
      <SelectSheet
        visible={sheet === "status"}
        title="Status wählen"
        options={taskStatusOptions.map((code) => ({ value: code, label: taskStatusLabels[code] }))}
        selectedValue={task.status}
        clearLabel="Offen"
        onSelect={(value) => value !== null && setStatus.mutate(value)}
        onClose={close}
      />
      <SelectSheet
        visible={sheet === "priority"}
        title="Priorität wählen"
        options={taskPriorityOptions.map((code) => ({ value: code, label: taskPriorityLabels[code] }))}
        selectedValue={task.priority}
        clearLabel="Mittel"
        onSelect={(value) => value !== null && setPriority.mutate(value)}
        onClose={close}
      />
      <SelectSheet
        visible={sheet === "owner"}
        title="Zuständige Person wählen"
        options={oneRowPerUser(members.data).map((m) => ({ value: m.userId, label: displayNameFor(m) }))}
        // The owner's id even while the owner is not among the loaded members: the reset row is
        // marked only for a task that has no owner.
        selectedValue={task.primary_owner_id}
        clearLabel="Niemandem zugewiesen"
        onSelect={(value) => value !== null && setOwner.mutate(value)}
        onClose={close}
      />
      {sheet === "due" && <DueDateSheet task={task} isSaving={setDue.isPending} onSave={(iso) => setDue.mutateAsync(iso).then(close, () => undefined)} onClose={close} />}
      {sheet === "edit" && <TaskEditSheet task={task} onClose={close} />}
      <Dialog
        visible={sheet === "delete"}
        title="Aufgabe löschen?"
        description="Die Aufgabe wird als gelöscht markiert und verschwindet aus den aktiven Listen. Diese Aktion lässt sich nicht rückgängig machen."
        confirmLabel="Löschen"
        confirmVariant="danger"
        onCancel={close}
        onConfirm={() => {
          close();
          remove.mutate(undefined, { onSuccess: () => goBackOr("/(app)/(tabs)/aufgaben") });
        }}
      />
    </div>
  );
}

function DueDateSheet({
  task,
  isSaving,
  onSave,
  onClose,
}: {
  task: Task;
  isSaving: boolean;
  onSave: (iso: string) => void | Promise<unknown>;
  onClose: () => void;
}) {
  const [text, setText] = useState(() => isoToDateInput(task.due_at));
  const valid = isValidDateInput(text);
  return (
    <FormSheet
      visible
      title="Fälligkeit ändern"
      canSubmit={valid && text.trim() !== ""}
      isSubmitting={isSaving}
      onClose={onClose}
      onSubmit={() => {
        const iso = dateInputToIso(text);
        if (iso) return onSave(iso);
      }}
    >
      <Input label="Fällig am" value={text} onChangeText={setText} placeholder={DATE_PLACEHOLDER} errorMessage={valid ? null : DATE_HINT} autoFocus />
    </FormSheet>
  );
}

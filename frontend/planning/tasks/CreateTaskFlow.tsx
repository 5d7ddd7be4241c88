// "Aufgabe anlegen": the create sheet, shown while mounted; on success it hands over to the new task.
import { useCallback, useState } from "react";
import { useAuthSession } from "../../data/session";
import { displayNameFor, oneRowPerUser, useWorkspaceMembers } from "../../data/members";
import { DATE_HINT, DATE_PLACEHOLDER, dateInputToIso, isValidDateInput } from "../../ui/dates";
import { Button, FormSheet, Input, SearchPickerSheet, SelectSheet, useToast, useWriteGuard } from "../../ui/kit";
import { pushRoute } from "../../ui/app/routing";
import { fetchCompanies, type CompanyListRow } from "./taskApi";
import { useCreateTask } from "./taskQueries";
import { taskPriorityLabels, taskPriorityOptions } from "./vocabulary";
import type { CreateTaskParams, TaskPriority } from "./types";
import { TEXT_LIMITS } from "../../data/textLimits";

export interface CreateTaskFlowProps {
  workspaceId: string;
  onDone: () => void;
  onCancel: () => void;
}

export const TASK_ROUTE = "/(app)/(tabs)/aufgaben/";

type Picker = "priority" | "company" | "owner" | null;

export interface CreateTaskInput {
  workspaceId: string;
  title: string;
  description: string;
  dueText: string;
  priority: TaskPriority;
  companyId: string | null;
  ownerId: string | null;
}

/** Whether the form may be sent: a title that is not blank and a readable (or empty) due date. */
export function canCreateTask(title: string, dueText: string): boolean {
  return title.trim() !== "" && isValidDateInput(dueText);
}

/** The call's parameters; empty values are left out so the backend's defaults apply. */
export function createTaskParams(input: CreateTaskInput, now = new Date()): CreateTaskParams {
  const description = input.description.trim();
  return {
    p_workspace_id: input.workspaceId,
    p_title: input.title.trim(),
    p_description: description === "" ? undefined : description,
    p_due_at: dateInputToIso(input.dueText, now) ?? undefined,
    p_priority: input.priority,
    p_company_id: input.companyId ?? undefined,
    p_primary_owner_id: input.ownerId ?? undefined,
  };
}

export function CreateTaskFlow({ workspaceId, onDone, onCancel }: CreateTaskFlowProps) {
  const { session } = useAuthSession();
  const members = useWorkspaceMembers(workspaceId);
  const create = useCreateTask(workspaceId);
  const guard = useWriteGuard();
  const toast = useToast();
  const [title, setTitle] = useState("");
  const [description, setDescription] = useState("");
  const [dueText, setDueText] = useState("");
  const [priority, setPriority] = useState<TaskPriority>("MEDIUM");
  const [company, setCompany] = useState<{ id: string; name: string } | null>(null);
  const [ownerId, setOwnerId] = useState<string | null>(() => session?.user.id ?? null);
  const [picker, setPicker] = useState<Picker>(null);
  const [errorMessage, setErrorMessage] = useState<string | null>(null);

  // One function per workspace: the picker searches again whenever its search function changes.
  const searchCompanies = useCallback(
    (text: string) => fetchCompanies({ workspaceId, page: 0, search: text === "" ? undefined : text }),
    [workspaceId],
  );

  const dueValid = isValidDateInput(dueText);
  const owner = members.data?.find((m) => m.userId === ownerId);
  const ownerLabel = ownerId === null ? "Niemandem zugewiesen" : owner ? displayNameFor(owner) : "Unbekannt";

  // The outcome comes from the call's own promise: a flow that left the screen meanwhile (its
  // sheet stays while the save runs, but a route change can still take it away) tells it in a toast.
  const submit = () =>
    guard.run(async () => {
      setErrorMessage(null);
      const params = createTaskParams({ workspaceId, title, description, dueText, priority, companyId: company?.id ?? null, ownerId });
      await guard.settle(
        create.mutateAsync(params),
        {
          done: (id) => {
            onDone();
            pushRoute(TASK_ROUTE + id);
          },
          failed: setErrorMessage,
        },
        {
          done: (id) => toast.show(`Aufgabe „${params.p_title}“ angelegt.`, "success", [{ label: "Ansehen", onPress: () => pushRoute(TASK_ROUTE + id) }]),
          failed: (message) => toast.show(message, "danger"),
        },
      );
    });

  return (
    <>
      <FormSheet
        visible
        title="Aufgabe anlegen"
        submitLabel="Aufgabe anlegen"
        canSubmit={canCreateTask(title, dueText)}
        isSubmitting={guard.busy}
        errorMessage={errorMessage}
        onSubmit={submit}
        onClose={onCancel}
      >
        <Input label="Titel" value={title} onChangeText={setTitle} maxLength={TEXT_LIMITS["tasks.title"]} autoFocus />
        <Input label="Beschreibung (optional)" value={description} onChangeText={setDescription} maxLength={TEXT_LIMITS["tasks.description"]} multiline />
        <Input
          label="Fällig am (optional)"
          value={dueText}
          onChangeText={setDueText}
          placeholder={DATE_PLACEHOLDER}
          errorMessage={dueValid ? null : DATE_HINT}
        />
        <Button variant="secondary" label={`Priorität: ${taskPriorityLabels[priority]}`} onPress={() => setPicker("priority")} />
        <Button
          variant="secondary"
          label={company ? `Unternehmen: ${company.name}` : "Unternehmen verknüpfen (optional)"}
          onPress={() => setPicker("company")}
        />
        <Button variant="secondary" label={`Zuständig: ${ownerLabel}`} onPress={() => setPicker("owner")} />
      </FormSheet>
      <SelectSheet
        visible={picker === "priority"}
        title="Priorität wählen"
        options={taskPriorityOptions.map((code) => ({ value: code, label: taskPriorityLabels[code] }))}
        selectedValue={priority}
        clearLabel="Mittel"
        onSelect={(value) => {
          if (value !== null) setPriority(value as TaskPriority);
        }}
        onClose={() => setPicker(null)}
      />
      <SearchPickerSheet<CompanyListRow>
        visible={picker === "company"}
        title="Unternehmen wählen"
        placeholder="Firmenname"
        searchFn={searchCompanies}
        keyFor={(row) => row.id}
        renderLabel={(row) => row.name}
        renderSubtitle={(row) => row.city}
        onSelect={(row) => {
          setCompany({ id: row.id, name: row.name });
          setPicker(null);
        }}
        onClose={() => setPicker(null)}
      />
      <SelectSheet
        visible={picker === "owner"}
        title="Zuständige Person wählen"
        options={oneRowPerUser(members.data).map((m) => ({ value: m.userId, label: displayNameFor(m) }))}
        selectedValue={ownerId}
        clearLabel="Niemandem zugewiesen"
        onSelect={setOwnerId}
        onClose={() => setPicker(null)}
      />
    </>
  );
}

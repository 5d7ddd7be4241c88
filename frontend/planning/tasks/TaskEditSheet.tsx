// "Aufgabe bearbeiten": title and description of one task.
import { useState } from "react";
import { FormSheet, Input } from "../../ui/kit";
import { useUpdateTask } from "./taskQueries";
import type { Task } from "./types";
import { TEXT_LIMITS } from "../../data/textLimits";

export function TaskEditSheet({ task, onClose }: { task: Pick<Task, "id" | "title" | "description">; onClose: () => void }) {
  const update = useUpdateTask();
  const [title, setTitle] = useState(task.title);
  const [description, setDescription] = useState(task.description ?? "");
  const [errorMessage, setErrorMessage] = useState<string | null>(null);
  return (
    <FormSheet
      visible
      title="Aufgabe bearbeiten"
      canSubmit={title.trim() !== ""}
      isSubmitting={update.isPending}
      errorMessage={errorMessage}
      onClose={onClose}
      onSubmit={() => {
        setErrorMessage(null);
        return update
          .mutateAsync({ taskId: task.id, title, description })
          .then(onClose, (error: unknown) => setErrorMessage((error instanceof Error && error.message) || "Unbekannter Fehler."));
      }}
    >
      <Input label="Titel" value={title} onChangeText={setTitle} maxLength={TEXT_LIMITS["tasks.title"]} />
      <Input label="Beschreibung" value={description} onChangeText={setDescription} maxLength={TEXT_LIMITS["tasks.description"]} multiline />
    </FormSheet>
  );
}

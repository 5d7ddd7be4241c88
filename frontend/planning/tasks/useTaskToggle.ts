// The list's done toggle: not optimistic; a toast confirms with an undo, a failure shows in red.
// Every press is its own call with its own outcome, so two toggles in flight each get their toast.
import { useToast } from "../../ui/kit";
import { useToggleTaskDone } from "./taskQueries";
import { toggleToastText } from "./taskRows";
import type { Task } from "./types";

const UNKNOWN_ERROR = "Unbekannter Fehler.";

export function useTaskToggle(workspaceId: string) {
  const toggle = useToggleTaskDone(workspaceId);
  const toast = useToast();
  const showError = (error: unknown) =>
    toast.show((error instanceof Error && error.message) || UNKNOWN_ERROR, "danger");
  return (task: Pick<Task, "id" | "title" | "status">) => {
    const done = task.status !== "DONE";
    toggle.mutateAsync({ taskId: task.id, done }).then(
      () =>
        toast.show(toggleToastText(task.title, done), "success", [
          { label: "Rückgängig", onPress: () => void toggle.mutateAsync({ taskId: task.id, done: !done }).catch(showError) },
        ]),
      showError,
    );
  };
}

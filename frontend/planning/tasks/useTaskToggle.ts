// The list's done toggle: not optimistic; a toast confirms with an undo, a failure shows in red.
import { useToast } from "../../ui/kit";
import { useToggleTaskDone } from "./taskQueries";
import { toggleToastText } from "./taskRows";
import type { Task } from "./types";

export function useTaskToggle(workspaceId: string) {
  const toggle = useToggleTaskDone(workspaceId);
  const toast = useToast();
  return (task: Pick<Task, "id" | "title" | "status">) => {
    const done = task.status !== "DONE";
    toggle.mutate(
      { taskId: task.id, done },
      {
        onSuccess: () =>
          toast.show(toggleToastText(task.title, done), "success", [
            { label: "Rückgängig", onPress: () => toggle.mutate({ taskId: task.id, done: !done }) },
          ]),
        onError: (error) => toast.show(error.message || "Unbekannter Fehler.", "danger"),
      },
    );
  };
}

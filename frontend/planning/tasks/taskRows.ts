// What a task row shows beside its title.
import type { Task } from "./types";

/** The company, else the lead's company, else the contact; "—" without a link. */
export function linkedNameOf(task: Task): string {
  return task.companies?.name ?? task.leads?.companies?.name ?? task.contacts?.full_name ?? "—";
}

export function isDone(task: Pick<Task, "status">): boolean {
  return task.status === "DONE";
}

/** The toast after a list toggle; the closing mark is a plain double quote. */
export function toggleToastText(title: string, done: boolean): string {
  return `„${title}"${done ? " erledigt." : " wieder geöffnet."}`;
}

/** Local day as d.m.yyyy without leading zeros; null for no or an unreadable time. */
export function shortGermanDate(iso: string | null | undefined): string | null {
  if (!iso) return null;
  const date = new Date(iso);
  if (Number.isNaN(date.getTime())) return null;
  return `${date.getDate()}.${date.getMonth() + 1}.${date.getFullYear()}`;
}

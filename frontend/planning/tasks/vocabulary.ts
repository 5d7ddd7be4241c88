// Labels, tones and option orders of task statuses and priorities.
import type { Tone } from "../../ui/kit";
import type { TaskPriority, TaskStatus } from "./types";

export const taskStatusLabels: Record<TaskStatus, string> = {
  OPEN: "Offen",
  IN_PROGRESS: "In Arbeit",
  DONE: "Erledigt",
  CANCELLED: "Verworfen",
};

export const taskStatusTones: Record<TaskStatus, Tone> = {
  OPEN: "neutral",
  IN_PROGRESS: "info",
  DONE: "success",
  CANCELLED: "danger",
};

export const taskPriorityLabels: Record<TaskPriority, string> = {
  LOW: "Niedrig",
  MEDIUM: "Mittel",
  HIGH: "Hoch",
  URGENT: "Dringend",
};

export const taskPriorityTones: Record<TaskPriority, Tone> = {
  LOW: "neutral",
  MEDIUM: "info",
  HIGH: "warning",
  URGENT: "danger",
};

export const taskStatusOptions: readonly TaskStatus[] = ["OPEN", "IN_PROGRESS", "DONE", "CANCELLED"];
export const taskPriorityOptions: readonly TaskPriority[] = ["LOW", "MEDIUM", "HIGH", "URGENT"];

function lookup<T>(table: Record<string, T>, code: string): T | undefined {
  return Object.prototype.hasOwnProperty.call(table, code) ? table[code] : undefined;
}

export const statusLabelOf = (code: string): string | undefined => lookup(taskStatusLabels, code);
export const priorityLabelOf = (code: string): string | undefined => lookup(taskPriorityLabels, code);
export const statusToneOf = (code: string): Tone => lookup(taskStatusTones, code) ?? "neutral";
export const priorityToneOf = (code: string): Tone => lookup(taskPriorityTones, code) ?? "neutral";

/** The status label, or the code in words: ON_HOLD reads "On hold". */
export function humanizeTaskStatus(status: string): string {
  const label = statusLabelOf(status);
  if (label) return label;
  const words = status.toLowerCase().replace(/_/g, " ");
  return words.charAt(0).toUpperCase() + words.slice(1);
}

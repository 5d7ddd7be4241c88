import type { Workspace } from "../../../data";

/** The switcher's label: "ALL", the active workspace's name, or an ellipsis while neither holds. */
export function workspaceLabel(selection: string | null, active: Workspace | null): string {
  if (selection === "ALL") return "Alle Arbeitsbereiche";
  return active?.name ?? "…";
}

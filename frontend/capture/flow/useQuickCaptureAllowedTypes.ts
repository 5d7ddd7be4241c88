// The entry types the user may save in the active workspace, in the editor's order.
import { useMemo } from "react";
import { usePermission } from "../../data";
import type { QuickCaptureType } from "../types";
import { deniedTypeText } from "../vocabulary";

export function allowedCaptureTypes(rights: { tasksWrite: boolean; calendarWrite: boolean; crmWrite: boolean }): QuickCaptureType[] {
  const types: QuickCaptureType[] = ["idea", "unclear"];
  if (rights.tasksWrite) types.push("task");
  if (rights.calendarWrite) types.push("event");
  if (rights.crmWrite) types.push("lead", "note", "document");
  return types;
}

export function useQuickCaptureAllowedTypes(): QuickCaptureType[] {
  const tasksWrite = usePermission("tasks.write");
  const calendarWrite = usePermission("calendar.write");
  const crmWrite = usePermission("crm.write");
  return useMemo(() => allowedCaptureTypes({ tasksWrite, calendarWrite, crmWrite }), [tasksWrite, calendarWrite, crmWrite]);
}

/** Entries of a type the user may not save become unclear, with the reason and the refused type. */
export function restrictToAllowedTypes<T extends { type: QuickCaptureType; reasonUnclear?: string; deniedType?: QuickCaptureType }>(
  entries: readonly T[],
  allowed: readonly QuickCaptureType[],
): T[] {
  return entries.map((entry) =>
    allowed.includes(entry.type) ? entry : { ...entry, type: "unclear", reasonUnclear: deniedTypeText(entry.type), deniedType: entry.type },
  );
}

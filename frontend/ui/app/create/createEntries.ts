// The entries of "Neu anlegen". A feature offers the flow of an entry in a file named after the
// entry's key, `<key>.createFlow.tsx` (for example planning/tasks/task.createFlow.tsx), whose default
// export is the flow; the menu loads its code when the entry is chosen. An entry without a flow
// file is left out.
import type { ComponentType } from "react";
import type { PermissionKey } from "../../../data";
import { Briefcase, Building2, Calendar, SquareCheckBig, StickyNote, User, type IconGlyph } from "../../kit";
import { sheetChunkFailure } from "../sheetChunkFailure";
import { lazyByFileName } from "../lazyByFileName";

export interface CreateFlowProps {
  workspaceId: string;
  onDone: () => void;
  onCancel: () => void;
}

export type CreateKey = "lead" | "task" | "event" | "company" | "contact" | "note";

export interface CreateEntry {
  key: CreateKey;
  title: string;
  subtitle: string;
  icon: IconGlyph;
  permission: PermissionKey;
}

export const CREATE_ENTRIES: readonly CreateEntry[] = [
  { key: "lead", title: "Lead", subtitle: "Verkaufschance zu einem Unternehmen", icon: Briefcase, permission: "crm.write" },
  { key: "task", title: "Aufgabe", subtitle: "To-do mit Fälligkeit und Zuständigkeit", icon: SquareCheckBig, permission: "tasks.write" },
  { key: "event", title: "Termin", subtitle: "Kalendereintrag, optional mit Firmenbezug", icon: Calendar, permission: "calendar.write" },
  { key: "company", title: "Firma", subtitle: "Unternehmen mit Duplikatsprüfung", icon: Building2, permission: "crm.write" },
  { key: "contact", title: "Kontakt", subtitle: "Ansprechpartner einer Firma", icon: User, permission: "crm.write" },
  { key: "note", title: "Notiz", subtitle: "Vermerk in der Timeline eines Leads", icon: StickyNote, permission: "crm.write" },
];

export const createFlows = lazyByFileName<CreateFlowProps>(
  import.meta.glob<{ default: ComponentType<CreateFlowProps> }>(["../../../**/*.createFlow.tsx", "!../../../node_modules/**"]),
  ".createFlow",
  sheetChunkFailure<CreateFlowProps>((props) => props.onCancel, "Neu anlegen"),
) as Partial<Record<CreateKey, ComponentType<CreateFlowProps>>>;

/** The entries the user may use and whose flow exists, in menu order. */
export function visibleCreateEntries(
  granted: (permission: PermissionKey) => boolean,
  flows: Partial<Record<CreateKey, unknown>> = createFlows,
): CreateEntry[] {
  return CREATE_ENTRIES.filter((entry) => granted(entry.permission) && flows[entry.key] !== undefined);
}

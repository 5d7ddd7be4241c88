// The entries of "Neu anlegen". Each create flow registers itself in `createFlows` when its screen
// lands; an entry without a flow is left out.
import type { ComponentType } from "react";
import type { PermissionKey } from "../../../backend";
import { Briefcase, Building2, Calendar, SquareCheckBig, StickyNote, User, type IconGlyph } from "../../kit";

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

export const createFlows: Partial<Record<CreateKey, ComponentType<CreateFlowProps>>> = {};

/** The entries the user may use and whose flow exists, in menu order. */
export function visibleCreateEntries(
  granted: (permission: PermissionKey) => boolean,
  flows: Partial<Record<CreateKey, unknown>> = createFlows,
): CreateEntry[] {
  return CREATE_ENTRIES.filter((entry) => granted(entry.permission) && flows[entry.key] !== undefined);
}

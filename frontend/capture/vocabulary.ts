// The entry types in the order the editor offers them, with their labels and icons.
import {
  Building2,
  Calendar,
  CircleQuestionMark,
  FileText,
  Lightbulb,
  SquareCheckBig,
  StickyNote,
  type IconGlyph,
} from "../ui/kit";
import type { QuickCaptureType } from "./types";

export const quickCaptureTypeOptions: readonly QuickCaptureType[] = ["task", "event", "lead", "note", "idea", "unclear", "document"];

export const quickCaptureTypeLabels: Readonly<Record<QuickCaptureType, string>> = {
  task: "Aufgabe",
  event: "Termin",
  lead: "Neuer Lead",
  note: "Notiz",
  idea: "Idee",
  unclear: "Unklar",
  document: "Dokument",
};

export const quickCaptureTypeIcons: Readonly<Record<QuickCaptureType, IconGlyph>> = {
  task: SquareCheckBig,
  event: Calendar,
  lead: Building2,
  note: StickyNote,
  idea: Lightbulb,
  unclear: CircleQuestionMark,
  document: FileText,
};

/** Why an entry of a type the user may not save is unclear. */
export function deniedTypeText(type: QuickCaptureType): string {
  return `Keine Berechtigung für "${type}" in diesem Arbeitsbereich.`;
}

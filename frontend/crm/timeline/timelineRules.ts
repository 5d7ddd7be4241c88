// How a timeline entry reads: its title and the tone of its stripe, by activity type.
import type { Tone } from "../../ui/kit";
import type { LeadActivity, LeadPickerRow } from "../types";
import { labelForActivityType, leadActivityTypeLabels } from "../vocabulary/labels";

// Entries whose own title says more than their type's label.
const OWN_TITLE_TYPES = new Set(["NOTE", "DOCUMENT_ADDED"]);

/** A labelled type reads its label; notes, documents and unknown types their own title, else the label. */
export function timelineEntryTitle(activity: Pick<LeadActivity, "activity_type" | "title">): string {
  const type = activity.activity_type;
  const labelled = Object.prototype.hasOwnProperty.call(leadActivityTypeLabels, type);
  if (labelled && !OWN_TITLE_TYPES.has(type)) return leadActivityTypeLabels[type]!;
  const own = activity.title?.trim() ?? "";
  return own !== "" ? own : labelForActivityType(type);
}

const STRIPE_TONES: Readonly<Record<string, Tone>> = {
  LEAD_CREATED: "success",
  STAGE_CHANGED: "info",
  ASSIGNEE_CHANGED: "info",
  SCORE_CHANGED: "accent",
  STATUS_CHANGED: "warning",
  CONTACT_LINKED: "neutral",
  COMPANY_LINKED: "neutral",
  NOTE: "accent",
  PHONE_CALL: "accent",
  DOCUMENT_ADDED: "accent",
  VALUE_CHANGED: "success",
  COMPANY_UPDATED: "neutral",
};

export function timelineStripeTone(activityType: string): Tone {
  return Object.prototype.hasOwnProperty.call(STRIPE_TONES, activityType) ? STRIPE_TONES[activityType]! : "neutral";
}

export const UNKNOWN_COMPANY = "Unbekanntes Unternehmen";

/** A lead in the note flow's picker: its company, and "Score <n>" below when it has a score. */
export function pickerLabel(lead: Pick<LeadPickerRow, "companies">): string {
  return lead.companies?.name || UNKNOWN_COMPANY;
}

export function pickerSubtitle(lead: Pick<LeadPickerRow, "score">): string | undefined {
  return lead.score === null || lead.score === undefined ? undefined : `Score ${lead.score}`;
}

// The CRM's codes and their German labels and tones: lead statuses and priorities, source types,
// company types, stage names and timeline entry types. Unknown codes pass through as stored.
import type { Tone } from "../../ui/kit";
import type { LeadPriority, LeadStatus } from "../types";

const EN_DASH = "\u2013";

export const leadStatusLabels: Readonly<Record<LeadStatus, string>> = {
  ACTIVE: "Aktiv",
  ON_HOLD: "Pausiert",
  WON: "Gewonnen",
  LOST: "Verloren",
  DO_NOT_CONTACT: "Nicht kontaktieren",
};

export const leadStatusTones: Readonly<Record<LeadStatus, Tone>> = {
  ACTIVE: "accent",
  ON_HOLD: "warning",
  WON: "success",
  LOST: "danger",
  DO_NOT_CONTACT: "danger",
};

export const leadStatusOptions: readonly LeadStatus[] = ["ACTIVE", "ON_HOLD", "WON", "LOST", "DO_NOT_CONTACT"];

export const leadPriorityLabels: Readonly<Record<LeadPriority, string>> = {
  LOW: "Niedrig",
  MEDIUM: "Mittel",
  HIGH: "Hoch",
  URGENT: "Dringend",
};

export const leadPriorityTones: Readonly<Record<LeadPriority, Tone>> = {
  LOW: "neutral",
  MEDIUM: "info",
  HIGH: "warning",
  URGENT: "danger",
};

export const leadPriorityOptions: readonly LeadPriority[] = ["LOW", "MEDIUM", "HIGH", "URGENT"];

export const SOURCE_TYPE_UNKNOWN = "unknown";

export const sourceTypeLabels: Readonly<Record<string, string>> = {
  referral: "Empfehlung",
  website: "Website",
  kesto: "KESTO",
  event: "Messe/Event",
  cold_outreach: "Kaltakquise",
  social_media: "Social Media",
  other: "Sonstiges",
  manual: "Manuell angelegt",
  import: "Import",
  [SOURCE_TYPE_UNKNOWN]: "Unbekannt",
};

/** The sources a user may choose when creating a lead, in the order offered. */
export const sourceTypeOptions: readonly string[] = ["referral", "website", "event", "social_media", "cold_outreach", "other"];

export const companyTypeLabels: Readonly<Record<string, string>> = {
  other: "Sonstiges",
  sport_club: "Sportverein",
  sports_club: "Sportverein",
  club: "Verein",
  event_organizer: "Veranstalter",
  organizer: "Veranstalter",
  venue: "Spielstätte",
  arena: "Arena",
  association: "Verband",
  federation: "Verband",
  company: "Unternehmen",
  business: "Unternehmen",
  school: "Schule",
  municipality: "Kommune",
};

/** Keyed by stage name in lower case (some contain blanks), not by stage key. */
export const stageLabels: Readonly<Record<string, string>> = {
  new: "Neu",
  researched: "Recherchiert",
  "ready for contact": "Bereit für Kontakt",
  contacted: "Kontaktiert",
  qualified: "Qualifiziert",
  interested: "Interessiert",
  meeting: "Termin",
  "meeting scheduled": "Termin vereinbart",
  demo: "Demo",
  trial: "Testphase",
  proposal: "Angebot",
  "proposal sent": "Angebot versendet",
  negotiation: "Verhandlung",
  customer: "Kunde",
  won: "Gewonnen",
  lost: "Verloren",
};

export const leadActivityTypeLabels: Readonly<Record<string, string>> = {
  LEAD_CREATED: "Lead erstellt",
  LEAD_UPDATED: "Lead aktualisiert",
  STAGE_CHANGED: "Stufe geändert",
  ASSIGNEE_CHANGED: "Zuständigkeit geändert",
  SCORE_CHANGED: "Score geändert",
  STATUS_CHANGED: "Status geändert",
  CONTACT_LINKED: "Kontakt verknüpft",
  COMPANY_LINKED: "Unternehmen verknüpft",
  NOTE: "Notiz",
  PHONE_CALL: "Telefonat",
  DOCUMENT_ADDED: "Dokument",
  VALUE_CHANGED: "Wert geändert",
  COMPANY_UPDATED: "Unternehmen geändert",
};

// Own entries only: a stored value such as "constructor" must not find the object's prototype.
function lookup(table: Readonly<Record<string, string>>, key: string): string | undefined {
  return Object.prototype.hasOwnProperty.call(table, key) ? table[key] : undefined;
}

type Stored = string | null | undefined;

/** A stage name in German; "–" without a name; a name without a label as it was passed. */
export function stageLabel(name: Stored): string {
  if (!name || name.trim() === "") return EN_DASH;
  return lookup(stageLabels, name.trim().toLowerCase()) ?? name;
}

/** A company type in German, the trimmed free text without a label, or null when there is none. */
export function companyTypeLabel(value: Stored): string | null {
  const trimmed = value?.trim() ?? "";
  if (trimmed === "") return null;
  return lookup(companyTypeLabels, trimmed.toLowerCase()) ?? trimmed;
}

/** A source type in German; "Unbekannt" without one; a code without a label as it is. */
export function labelForSourceType(code: Stored): string {
  if (!code) return sourceTypeLabels[SOURCE_TYPE_UNKNOWN]!;
  return lookup(sourceTypeLabels, code) ?? lookup(sourceTypeLabels, code.toLowerCase()) ?? code;
}

/** A timeline entry type in German (case-sensitive), else the type as it is. */
export function labelForActivityType(type: string): string {
  return lookup(leadActivityTypeLabels, type) ?? type;
}

export function isLeadStatus(code: string): code is LeadStatus {
  return Object.prototype.hasOwnProperty.call(leadStatusLabels, code);
}

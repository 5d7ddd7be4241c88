// The shapes quick capture works with: proposed entries, attachments, uploads, the context a capture
// is about and the result of one analysis.

export type QuickCaptureType = "task" | "event" | "lead" | "note" | "idea" | "unclear" | "document";

export const QUICK_CAPTURE_TYPES: readonly QuickCaptureType[] = [
  "task",
  "event",
  "lead",
  "note",
  "idea",
  "unclear",
  "document",
];

export type CompanyMatchType = "DOMAIN_EXACT" | "NAME_CITY_EXACT" | "NAME_SIMILAR" | "EMAIL_EXACT";

export interface CompanyMatchCandidate {
  companyId: string;
  name: string;
  matchType: CompanyMatchType;
  confidence: number;
}

export interface UploadedCaptureFile {
  storagePath: string;
  fileName: string;
  mimeType: string;
  sizeBytes: number;
}

/** One proposed record; an optional field is absent, never null, when unset. */
export interface QuickCaptureEntry {
  id: string;
  type: QuickCaptureType;
  rawText: string;
  title: string;
  description?: string;
  location?: string;
  contactNameHint?: string;
  contactEmail?: string;
  contactPhone?: string;
  durationMinutes?: number;
  dateHint?: string;
  resolvedStartAt?: string;
  isDateAmbiguous?: boolean;
  reasonUnclear?: string;
  /**
   * The type the analysis proposed but the user may not save in this workspace. Such an entry is
   * shown as unclear and is not saved until the user has chosen its type in the editor.
   */
  deniedType?: QuickCaptureType;
  attachment?: UploadedCaptureFile;
  documentSummary?: string;
  matchedLeadId?: string;
  matchedLeadName?: string;
  matchedCompanyId?: string;
  matchedCompanyName?: string;
  matchCandidates?: CompanyMatchCandidate[];
  linkedEventId?: string;
}

export interface CaptureAttachment {
  id: string;
  kind?: "audio" | "document";
  uri: string;
  name: string;
  mimeType: string;
  sizeBytes?: number;
  durationMs?: number;
}

export interface CaptureContext {
  kind: "event" | "lead";
  title: string;
  eventId?: string;
  leadId?: string;
  companyId?: string;
  companyName?: string;
  leadName?: string;
  startAt?: string;
  endAt?: string;
  suggested?: boolean;
}

export interface CaptureResult {
  entries: QuickCaptureEntry[];
  summary?: string;
  transcript?: string;
  source: "ai" | "rules";
  uploadedPaths: string[];
}

export interface LeadReference {
  leadId: string;
  companyId: string;
  companyName: string;
}

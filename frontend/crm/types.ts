// The CRM's records as the page reads them (copies of backend rows, column names as they are) and
// the inputs of its writes.

/** A lead's status code (`leadStatusOptions` lists them). */
export type LeadStatus = "ACTIVE" | "ON_HOLD" | "WON" | "LOST" | "DO_NOT_CONTACT";
/** A priority code, shared with tasks. */
export type LeadPriority = "LOW" | "MEDIUM" | "HIGH" | "URGENT";

export interface Company {
  id: string;
  workspace_id: string;
  name: string;
  legal_name: string | null;
  city: string | null;
  website: string | null;
  league: string | null;
  /** A company type code or free text; shown through `companyTypeLabel`. */
  company_type: string | null;
  status: string | null;
  created_at: string;
  deleted_at: string | null;
}

export interface CompanyListRow {
  id: string;
  name: string;
  city: string | null;
  league: string | null;
  company_type: string | null;
  status: string | null;
}

export interface StageRef {
  name: string;
  stage_key: string;
}

export interface CompanyLeadRow {
  id: string;
  score: number | null;
  priority: LeadPriority;
  status: LeadStatus;
  pipeline_stages: StageRef | null;
}

export interface Contact {
  id: string;
  workspace_id: string;
  company_id: string | null;
  full_name: string | null;
  first_name: string | null;
  last_name: string | null;
  job_title: string | null;
  business_email: string | null;
  business_phone: string | null;
  is_decision_maker: boolean;
  do_not_contact: boolean;
  deleted_at: string | null;
  /** Only the detail read embeds the contact's company. */
  companies?: { id: string; name: string } | null;
}

export interface ContactListRow {
  id: string;
  full_name: string;
  job_title: string | null;
  is_decision_maker: boolean;
  do_not_contact: boolean;
  companies: { name: string } | null;
}

export interface Lead {
  id: string;
  workspace_id: string;
  company_id: string | null;
  primary_contact_id: string | null;
  pipeline_id: string | null;
  pipeline_stage_id: string | null;
  score: number | null;
  score_reason: string | null;
  priority: LeadPriority;
  status: LeadStatus;
  /** Euros, or null. */
  potential_value: number | null;
  next_action: string | null;
  next_action_at: string | null;
  assigned_to: string | null;
  source_type: string | null;
  created_at: string;
  deleted_at: string | null;
  companies: Company | null;
  contacts: Contact | null;
  pipeline_stages: { name: string; stage_key: string; is_won: boolean; is_lost: boolean } | null;
  pipelines: { id: string; name: string } | null;
}

/** The one row shape of every lead list, board column and dashboard list. */
export interface LeadTableRow {
  id: string;
  score: number | null;
  priority: LeadPriority;
  status: LeadStatus;
  next_action: string | null;
  next_action_at: string | null;
  assigned_to: string | null;
  company_id: string | null;
  pipeline_stage_id: string | null;
  created_at: string;
  /** The "Meine" list carries no league (null). */
  companies: { name: string; city: string | null; league: string | null } | null;
  pipeline_stages: StageRef | null;
}

/** A row of the view `my_leads`. */
export interface MyLeadsRow {
  id: string | null;
  score: number | null;
  priority: LeadPriority | null;
  status: LeadStatus | null;
  next_action: string | null;
  next_action_at: string | null;
  assigned_to: string | null;
  company_id: string | null;
  pipeline_stage_id: string | null;
  created_at: string | null;
  company_name: string | null;
  company_city: string | null;
  stage_name: string | null;
  stage_key: string | null;
}

export interface LeadPickerRow {
  id: string;
  score: number | null;
  company_id: string | null;
  /** Null for a lead without a company (offered only while nothing is searched). */
  companies: { name: string } | null;
}

/** One entry of a lead's timeline; the backend's functions write them, the page never does. */
export interface LeadActivity {
  id: string;
  lead_id: string;
  activity_type: string;
  title: string | null;
  description: string | null;
  occurred_at: string;
}

export interface LeadSourceCount {
  /** A source code, or null for the leads without one. */
  sourceType: string | null;
  count: number;
}

/** The optional filters of a lead list; unset filters are absent (never empty strings). */
export interface LeadListFilters {
  stageId?: string;
  assigneeId?: string;
  priority?: LeadPriority;
  status?: LeadStatus;
  search?: string;
}

export type DuplicateMatchType = "DOMAIN_EXACT" | "NAME_CITY_EXACT" | "NAME_SIMILAR" | "EMAIL_EXACT";

export interface DuplicateCandidate {
  candidate_company_id?: string;
  candidate_contact_id?: string;
  candidate_name: string;
  match_type: DuplicateMatchType;
  /** A fraction from 0 to 1. */
  confidence: number;
}

// Parameter records of the create and check functions, sent as they are; absent keys are left out.
export interface CreateCompanyParams {
  p_workspace_id: string;
  p_name: string;
  p_website?: string;
  p_city?: string;
  p_company_type?: string;
  p_source_type?: string;
}

export interface CompanyDuplicateQuery {
  p_workspace_id: string;
  p_name: string;
  p_website?: string;
  p_city?: string;
}

export interface CreateContactParams {
  p_workspace_id: string;
  p_full_name: string;
  p_company_id?: string;
  p_first_name?: string;
  p_last_name?: string;
  p_job_title?: string;
  p_business_email?: string;
  p_business_phone?: string;
  p_is_decision_maker?: boolean;
  p_source_type?: string;
}

export interface ContactDuplicateQuery {
  p_workspace_id: string;
  p_business_email: string;
}

export interface CreateLeadParams {
  p_workspace_id: string;
  p_company_id: string;
  p_primary_contact_id?: string;
  p_priority?: LeadPriority;
  p_source_type?: string;
}

export interface AddLeadNoteInput {
  leadId: string;
  note: string;
  /** Left out of the call when absent. */
  title?: string;
}

export interface SetLeadScoreInput {
  leadId: string;
  score: number;
  reason: string;
  components?: Record<string, unknown>;
}

export interface SetLeadNextActionInput {
  leadId: string;
  nextAction: string;
  nextActionAt: string | null;
}

/** The variables of one stage move. */
export interface MoveLeadStageInput {
  stageId: string;
  stageName: string;
}

export interface UpdateCompanyInput {
  companyId: string;
  name?: string;
  website?: string;
  city?: string;
  companyType?: string;
  league?: string;
}

export interface UpdateContactInput {
  contactId: string;
  firstName?: string;
  lastName?: string;
  jobTitle?: string;
  email?: string;
  phone?: string;
  isDecisionMaker?: boolean;
}

export interface UpdateLeadNoteInput {
  activityId: string;
  title: string;
  body: string;
}

export interface PipelineStage {
  id: string;
  pipeline_id: string;
  name: string;
  stage_key: string;
  position: number;
  is_won: boolean;
  is_lost: boolean;
}

export interface Pipeline {
  id: string;
  workspace_id: string;
  name: string;
  is_default: boolean;
  is_active: boolean;
  /** Sorted by `position`, whatever order the backend sent. */
  pipeline_stages: PipelineStage[];
}

export interface PipelineOverviewRow {
  pipeline_id: string;
  stage_id: string;
  position: number;
  lead_count: number | null;
  /** Euros. */
  potential_value_sum: number | null;
}

export interface LeadDocument {
  id: string;
  file_name: string;
  mime_type: string;
  size_bytes: number | null;
  /** The object's path in the bucket "capture-uploads". */
  storage_path: string;
  summary: string | null;
  created_at: string;
}

/** A file already uploaded to "capture-uploads", as quick capture records it. */
export interface StoredFile {
  storagePath: string;
  fileName: string;
  mimeType: string;
  sizeBytes?: number;
}

export interface RegisterDocumentInput {
  workspaceId: string;
  file: StoredFile;
  leadId?: string;
  companyId?: string;
  calendarEventId?: string;
  summary?: string;
}

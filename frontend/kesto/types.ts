// The records of prospecting as the backend's tables and views deliver them, and the mission form.

export interface KestoSettings {
  workspace_id: string;
  enabled: boolean;
  default_monthly_budget: number | null;
  daily_budget_limit: number | null;
  high_quality_threshold: number | null;
}

export interface KestoMission {
  id: string;
  workspace_id: string;
  name: string | null;
  schedule_enabled: boolean;
  schedule_cron: string | null;
  next_run_at: string | null;
  last_run_at: string | null;
  run_count: number | null;
  spend_month: number | null;
  monthly_budget: number | null;
  region_filters: unknown[] | null;
}

export interface KestoCandidate {
  id: string | null;
  workspace_id: string;
  name: string | null;
  city: string | null;
  website: string | null;
  score: number | null;
  score_reason: string | null;
}

export interface MissionRun {
  id: string | null;
  mission_id: string;
  workspace_id: string;
  status: string | null;
  trigger_type: string | null;
  started_at: string | null;
  progress_percent: number | null;
  candidate_count: number | null;
  leads_created: number | null;
  duplicates_found: number | null;
  total_estimated_cost: number | null;
  error_code: string | null;
}

/** A stored mission read whole; the array columns may hold anything, so they are read with care. */
export interface SearchMission {
  id: string;
  workspace_id: string;
  name: string | null;
  search_prompt: string | null;
  sport_filters: unknown;
  company_type_filters: unknown;
  region_filters: unknown;
  city_filters: unknown;
  league_filters: unknown;
  target_new_leads_per_run: number;
  minimum_score: number;
  high_quality_threshold: number | null;
  review_before_create: boolean;
  auto_create_leads: boolean;
  schedule_enabled: boolean;
  schedule_cron: string | null;
  default_assignee_id: string | null;
  create_followup_task: boolean;
  monthly_budget: number | null;
}

export type MissionTargetKey = "football" | "handball" | "basketball" | "volleyball" | "icehockey" | "events";

export interface MissionTarget {
  key: MissionTargetKey;
  label: string;
  sport: string | null;
  companyType: string;
}

export type MissionMode = "auto" | "review" | "full";
export type MissionSchedule = "weekly" | "weekdays" | "manual";

export interface MissionForm {
  name: string;
  targets: MissionTargetKey[];
  regions: string[];
  cities: string;
  leagues: string;
  notes: string;
  leadsPerRun: number;
  mode: MissionMode;
  minimumScore: number;
  highQualityThreshold: number;
  schedule: MissionSchedule;
  assigneeId: string | null;
  createFollowupTask: boolean;
  monthlyBudget: number | null;
  /** A paused mission stays paused when it is edited, whatever schedule is chosen. */
  paused: boolean;
  /** The stored cron text, kept on save while the chosen schedule still reads it the same way. */
  storedCron: string | null;
}

export interface MissionConfig {
  name: string;
  description: string;
  search_prompt: string;
  target_entity_type: "company";
  sport_filters: string[];
  company_type_filters: string[];
  industry_filters: string[];
  country_filters: string[];
  region_filters: string[];
  city_filters: string[];
  league_filters: string[];
  target_new_leads_per_run: number;
  max_candidates_per_run: number;
  minimum_score: number;
  review_before_create: boolean;
  auto_create_companies: boolean;
  auto_create_leads: boolean;
  high_quality_threshold: number;
  require_website: boolean;
  require_contact: boolean;
  default_assignee_id: string | null;
  create_followup_task: boolean;
  followup_task_delay_hours: number;
  monthly_budget: number | null;
  schedule_enabled: boolean;
  schedule_cron: string | null;
  timezone: "Europe/Berlin";
}

export interface KestoSettingsPatch {
  enabled: boolean;
  default_monthly_budget?: number;
  daily_budget_limit: number | null;
  high_quality_threshold?: number;
}

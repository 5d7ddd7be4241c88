-- Prospecting: the workspace's settings, search missions, their runs, the candidates found and the
-- cost ledger; the views the page reads. Every row is read with kesto.read in its workspace; every
-- write is a function (103_kesto_functions.sql) or the job runner's (104_kesto_runs.sql).

CREATE SCHEMA kesto AUTHORIZATION rivo_owner;
REVOKE ALL ON SCHEMA kesto FROM PUBLIC;
GRANT USAGE ON SCHEMA kesto TO rivo_definer;
ALTER DEFAULT PRIVILEGES IN SCHEMA kesto REVOKE EXECUTE ON FUNCTIONS FROM PUBLIC;
ALTER DEFAULT PRIVILEGES IN SCHEMA kesto GRANT EXECUTE ON FUNCTIONS TO rivo_definer;

CREATE TABLE public.kesto_settings (
  workspace_id uuid PRIMARY KEY REFERENCES public.workspaces ON DELETE CASCADE,
  enabled boolean NOT NULL DEFAULT false,
  default_monthly_budget numeric(10, 2) CHECK (default_monthly_budget >= 0),
  daily_budget_limit numeric(10, 2) CHECK (daily_budget_limit >= 0),
  high_quality_threshold integer CHECK (high_quality_threshold BETWEEN 0 AND 100),
  updated_by uuid REFERENCES public.profiles ON DELETE SET NULL,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now()
);

CREATE TABLE public.search_missions (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  workspace_id uuid NOT NULL REFERENCES public.workspaces ON DELETE CASCADE,
  name text NOT NULL CHECK (btrim(name) <> ''),
  description text,
  search_prompt text,
  target_entity_type text NOT NULL DEFAULT 'company' CHECK (target_entity_type = 'company'),
  sport_filters text[] NOT NULL DEFAULT '{}',
  company_type_filters text[] NOT NULL DEFAULT '{}',
  industry_filters text[] NOT NULL DEFAULT '{}',
  country_filters text[] NOT NULL DEFAULT '{DE}',
  region_filters text[] NOT NULL DEFAULT '{}',
  city_filters text[] NOT NULL DEFAULT '{}',
  league_filters text[] NOT NULL DEFAULT '{}',
  target_new_leads_per_run integer NOT NULL DEFAULT 10 CHECK (target_new_leads_per_run BETWEEN 1 AND 100),
  max_candidates_per_run integer NOT NULL DEFAULT 30 CHECK (max_candidates_per_run BETWEEN 1 AND 300),
  minimum_score integer NOT NULL DEFAULT 55 CHECK (minimum_score BETWEEN 0 AND 100),
  review_before_create boolean NOT NULL DEFAULT true,
  auto_create_companies boolean NOT NULL DEFAULT true,
  auto_create_leads boolean NOT NULL DEFAULT true,
  high_quality_threshold integer CHECK (high_quality_threshold BETWEEN 0 AND 100),
  require_website boolean NOT NULL DEFAULT true,
  require_contact boolean NOT NULL DEFAULT false,
  default_assignee_id uuid REFERENCES public.profiles ON DELETE SET NULL,
  create_followup_task boolean NOT NULL DEFAULT true,
  followup_task_delay_hours integer NOT NULL DEFAULT 24 CHECK (followup_task_delay_hours BETWEEN 0 AND 720),
  monthly_budget numeric(10, 2) CHECK (monthly_budget >= 0),
  schedule_enabled boolean NOT NULL DEFAULT false,
  schedule_cron text,
  timezone text NOT NULL DEFAULT 'Europe/Berlin',
  next_run_at timestamptz,
  last_run_at timestamptz,
  run_count integer NOT NULL DEFAULT 0,
  paused_at timestamptz,
  pause_reason text,
  created_by uuid REFERENCES public.profiles ON DELETE SET NULL,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now(),
  deleted_at timestamptz,
  CONSTRAINT search_missions_schedule_check CHECK (NOT schedule_enabled OR schedule_cron IS NOT NULL)
);
CREATE INDEX search_missions_workspace_idx ON public.search_missions (workspace_id, created_at) WHERE deleted_at IS NULL;
CREATE INDEX search_missions_due_idx ON public.search_missions (next_run_at) WHERE schedule_enabled AND deleted_at IS NULL;

CREATE TABLE public.search_mission_runs (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  mission_id uuid NOT NULL REFERENCES public.search_missions ON DELETE CASCADE,
  workspace_id uuid NOT NULL REFERENCES public.workspaces ON DELETE CASCADE,
  status text NOT NULL DEFAULT 'queued'
    CHECK (status IN ('queued', 'running', 'completed', 'failed', 'cancelled', 'budget_exceeded')),
  trigger_type text NOT NULL CHECK (trigger_type IN ('manual', 'schedule')),
  step integer NOT NULL DEFAULT 0,
  progress_percent integer NOT NULL DEFAULT 0 CHECK (progress_percent BETWEEN 0 AND 100),
  candidate_count integer NOT NULL DEFAULT 0,
  leads_created integer NOT NULL DEFAULT 0,
  duplicates_found integer NOT NULL DEFAULT 0,
  total_estimated_cost numeric(10, 2) NOT NULL DEFAULT 0,
  error_code text,
  triggered_by uuid REFERENCES public.profiles ON DELETE SET NULL,
  queued_at timestamptz NOT NULL DEFAULT now(),
  started_at timestamptz,
  finished_at timestamptz
);
CREATE INDEX search_mission_runs_recent_idx ON public.search_mission_runs (workspace_id, started_at DESC NULLS FIRST, id);
CREATE INDEX search_mission_runs_active_idx ON public.search_mission_runs (mission_id)
  WHERE status IN ('queued', 'running');
-- One run at a time per mission.
CREATE UNIQUE INDEX search_mission_runs_one_active_idx ON public.search_mission_runs (mission_id)
  WHERE status IN ('queued', 'running');

-- Every organisation a mission has looked at in the workspace, once: later runs skip them.
CREATE TABLE public.kesto_candidates (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  workspace_id uuid NOT NULL REFERENCES public.workspaces ON DELETE CASCADE,
  mission_id uuid REFERENCES public.search_missions ON DELETE SET NULL,
  run_id uuid REFERENCES public.search_mission_runs ON DELETE SET NULL,
  source_key text NOT NULL,
  name text NOT NULL,
  city text,
  region text,
  website text,
  sport text,
  company_type text,
  league text,
  contact_name text,
  score integer CHECK (score BETWEEN 0 AND 100),
  score_reason text,
  status text NOT NULL DEFAULT 'found'
    CHECK (status IN ('found', 'pending', 'accepted', 'rejected', 'discarded', 'auto_created', 'duplicate')),
  company_id uuid REFERENCES public.companies ON DELETE SET NULL,
  lead_id uuid REFERENCES public.leads ON DELETE SET NULL,
  reviewed_by uuid REFERENCES public.profiles ON DELETE SET NULL,
  reviewed_at timestamptz,
  reject_reason text,
  created_at timestamptz NOT NULL DEFAULT now(),
  UNIQUE (workspace_id, source_key)
);
CREATE INDEX kesto_candidates_pending_idx ON public.kesto_candidates (workspace_id, score DESC NULLS LAST, id)
  WHERE status = 'pending';
CREATE INDEX kesto_candidates_run_idx ON public.kesto_candidates (run_id);

-- What prospecting cost: one row per candidate looked at and per lead created.
CREATE TABLE public.kesto_cost_ledger (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  workspace_id uuid NOT NULL REFERENCES public.workspaces ON DELETE CASCADE,
  mission_id uuid REFERENCES public.search_missions ON DELETE SET NULL,
  run_id uuid REFERENCES public.search_mission_runs ON DELETE SET NULL,
  kind text NOT NULL CHECK (kind IN ('candidate', 'lead')),
  amount numeric(10, 2) NOT NULL CHECK (amount >= 0),
  booked_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX kesto_cost_ledger_workspace_idx ON public.kesto_cost_ledger (workspace_id, booked_at);
CREATE INDEX kesto_cost_ledger_mission_idx ON public.kesto_cost_ledger (mission_id, booked_at);

DO $$
DECLARE
  t text;
BEGIN
  FOREACH t IN ARRAY ARRAY['kesto_settings', 'search_missions', 'search_mission_runs', 'kesto_candidates',
                           'kesto_cost_ledger'] LOOP
    EXECUTE format('CREATE POLICY workspace_read ON public.%I FOR SELECT TO authenticated USING '
                   '(workspace_id = ANY ((SELECT rivo_meta.workspaces_granting(%L))::uuid[]))', t, 'kesto.read');
  END LOOP;
END $$;

-- The start of the month and of the day a moment falls in, in Berlin.
CREATE FUNCTION kesto.month_start(p_at timestamptz) RETURNS timestamptz
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT date_trunc('month', p_at AT TIME ZONE 'Europe/Berlin') AT TIME ZONE 'Europe/Berlin'
$$;
CREATE FUNCTION kesto.day_start(p_at timestamptz) RETURNS timestamptz
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT date_trunc('day', p_at AT TIME ZONE 'Europe/Berlin') AT TIME ZONE 'Europe/Berlin'
$$;

-- The missions of a workspace that are not deleted, with what they spent this month.
CREATE VIEW public.kesto_active_missions AS
SELECT m.id, m.workspace_id, m.name, m.description, m.schedule_enabled, m.schedule_cron, m.timezone, m.next_run_at,
       m.last_run_at, m.run_count, m.monthly_budget, m.region_filters, m.target_new_leads_per_run,
       m.review_before_create, m.auto_create_leads, m.paused_at, m.created_at,
       coalesce((SELECT sum(l.amount) FROM public.kesto_cost_ledger l
                  WHERE l.mission_id = m.id AND l.booked_at >= date_trunc('month', now() AT TIME ZONE 'Europe/Berlin') AT TIME ZONE 'Europe/Berlin'), 0)::numeric(10, 2) AS spend_month
  FROM public.search_missions m
 WHERE m.deleted_at IS NULL;

CREATE VIEW public.kesto_pending_reviews AS
SELECT c.id, c.workspace_id, c.mission_id, c.run_id, c.name, c.city, c.region, c.website, c.sport, c.company_type,
       c.league, c.contact_name, c.score, c.score_reason, c.created_at
  FROM public.kesto_candidates c
 WHERE c.status = 'pending';

CREATE VIEW public.kesto_recent_runs AS
SELECT r.id, r.mission_id, r.workspace_id, m.name AS mission_name, r.status, r.trigger_type, r.queued_at, r.started_at,
       r.finished_at, r.progress_percent, r.candidate_count, r.leads_created, r.duplicates_found,
       r.total_estimated_cost, r.error_code
  FROM public.search_mission_runs r
  JOIN public.search_missions m ON m.id = r.mission_id;

CALL rivo_meta.finalize();

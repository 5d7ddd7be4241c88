-- The CRM's tables: companies, contacts, pipelines with their stages, leads, the lead timeline and
-- documents. Every table is scoped by `workspace_id` and readable with crm.read; nothing is written
-- directly, every change goes through the CRM functions.
--
-- companies, contacts and leads existed before in an early shape (created together with the
-- tasks, which link to them). So that instances set up then end in the same shape as new ones,
-- those three tables are created bare and brought to shape column by column, and their checks are
-- named constraints added in both cases.
--
-- Each pair of tables has exactly one foreign key between them, so every embed the page sends
-- (companies(…), pipeline_stages(…), contacts:primary_contact_id(…)) has one meaning.
CREATE SCHEMA IF NOT EXISTS extensions;
CREATE EXTENSION IF NOT EXISTS pg_trgm WITH SCHEMA extensions;
GRANT USAGE ON SCHEMA extensions TO authenticated, rivo_definer;

-- Codes of the CRM, one place for the checks and the functions.
-- Helpers of the CRM functions live outside the exposed schema; only the functions' owner runs them.
CREATE SCHEMA IF NOT EXISTS crm AUTHORIZATION rivo_owner;
GRANT USAGE ON SCHEMA crm TO rivo_definer;
ALTER DEFAULT PRIVILEGES IN SCHEMA crm REVOKE EXECUTE ON FUNCTIONS FROM PUBLIC;
ALTER DEFAULT PRIVILEGES IN SCHEMA crm GRANT EXECUTE ON FUNCTIONS TO rivo_definer;

CREATE FUNCTION crm.source_types() RETURNS text[] LANGUAGE sql IMMUTABLE AS $$
  SELECT ARRAY['referral', 'website', 'kesto', 'event', 'cold_outreach', 'social_media', 'other',
               'manual', 'import', 'unknown']
$$;

---------------------------------------------------------------------------------------------------
-- Companies
CREATE TABLE IF NOT EXISTS public.companies (id uuid PRIMARY KEY DEFAULT gen_random_uuid());
ALTER TABLE public.companies
  ADD COLUMN IF NOT EXISTS workspace_id uuid NOT NULL REFERENCES public.workspaces ON DELETE CASCADE,
  ADD COLUMN IF NOT EXISTS name text NOT NULL,
  ADD COLUMN IF NOT EXISTS legal_name text,
  ADD COLUMN IF NOT EXISTS city text,
  ADD COLUMN IF NOT EXISTS website text,
  ADD COLUMN IF NOT EXISTS league text,
  ADD COLUMN IF NOT EXISTS company_type text,  -- a type code or free text
  ADD COLUMN IF NOT EXISTS status text NOT NULL DEFAULT 'ACTIVE',
  ADD COLUMN IF NOT EXISTS source_type text,
  ADD COLUMN IF NOT EXISTS created_by uuid REFERENCES public.profiles ON DELETE SET NULL,
  ADD COLUMN IF NOT EXISTS created_at timestamptz NOT NULL DEFAULT now(),
  ADD COLUMN IF NOT EXISTS updated_at timestamptz NOT NULL DEFAULT now(),
  ADD COLUMN IF NOT EXISTS deleted_at timestamptz,
  ADD CONSTRAINT companies_name_check CHECK (btrim(name) <> ''),
  ADD CONSTRAINT companies_source_type_check CHECK (source_type = ANY (crm.source_types()));

---------------------------------------------------------------------------------------------------
-- Contacts: a person of a company, or on their own.
CREATE TABLE IF NOT EXISTS public.contacts (id uuid PRIMARY KEY DEFAULT gen_random_uuid());
ALTER TABLE public.contacts
  ADD COLUMN IF NOT EXISTS workspace_id uuid NOT NULL REFERENCES public.workspaces ON DELETE CASCADE,
  ADD COLUMN IF NOT EXISTS company_id uuid REFERENCES public.companies ON DELETE SET NULL,
  ADD COLUMN IF NOT EXISTS full_name text NOT NULL,
  ADD COLUMN IF NOT EXISTS first_name text,
  ADD COLUMN IF NOT EXISTS last_name text,
  ADD COLUMN IF NOT EXISTS job_title text,
  ADD COLUMN IF NOT EXISTS business_email text,
  ADD COLUMN IF NOT EXISTS business_phone text,
  ADD COLUMN IF NOT EXISTS is_decision_maker boolean NOT NULL DEFAULT false,
  ADD COLUMN IF NOT EXISTS do_not_contact boolean NOT NULL DEFAULT false,
  ADD COLUMN IF NOT EXISTS source_type text,
  ADD COLUMN IF NOT EXISTS created_by uuid REFERENCES public.profiles ON DELETE SET NULL,
  ADD COLUMN IF NOT EXISTS created_at timestamptz NOT NULL DEFAULT now(),
  ADD COLUMN IF NOT EXISTS updated_at timestamptz NOT NULL DEFAULT now(),
  ADD COLUMN IF NOT EXISTS deleted_at timestamptz,
  ADD CONSTRAINT contacts_full_name_check CHECK (btrim(full_name) <> ''),
  ADD CONSTRAINT contacts_source_type_check CHECK (source_type = ANY (crm.source_types()));

---------------------------------------------------------------------------------------------------
-- Pipelines and their stages. A workspace has at most one active default pipeline; its stages are
-- ordered by `position`, and at most the won and the lost stage close a lead.
CREATE TABLE public.pipelines (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  workspace_id uuid NOT NULL REFERENCES public.workspaces ON DELETE CASCADE,
  name text NOT NULL CONSTRAINT pipelines_name_check CHECK (btrim(name) <> ''),
  is_default boolean NOT NULL DEFAULT false,
  is_active boolean NOT NULL DEFAULT true,
  created_by uuid REFERENCES public.profiles ON DELETE SET NULL,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now()
);
CREATE UNIQUE INDEX pipelines_one_active_default_idx ON public.pipelines (workspace_id)
  WHERE is_default AND is_active;

-- `stage_key` is a stable lower-case key (some contain blanks); `name` is what is shown, through the
-- page's label table. The stage carries its pipeline's workspace so that it is read like the rest.
CREATE TABLE public.pipeline_stages (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  pipeline_id uuid NOT NULL REFERENCES public.pipelines ON DELETE CASCADE,
  workspace_id uuid NOT NULL REFERENCES public.workspaces ON DELETE CASCADE,
  name text NOT NULL CONSTRAINT pipeline_stages_name_check CHECK (btrim(name) <> ''),
  stage_key text NOT NULL CONSTRAINT pipeline_stages_stage_key_check CHECK (stage_key ~ '^[a-z0-9_ ]+$'),
  position integer NOT NULL,
  is_won boolean NOT NULL DEFAULT false,
  is_lost boolean NOT NULL DEFAULT false,
  created_at timestamptz NOT NULL DEFAULT now(),
  CONSTRAINT pipeline_stages_won_or_lost_check CHECK (NOT (is_won AND is_lost)),
  UNIQUE (pipeline_id, position),
  UNIQUE (pipeline_id, stage_key)
);

---------------------------------------------------------------------------------------------------
-- Leads. Status and stage agree: a lead in a won stage is WON, in a lost stage LOST (the functions
-- keep it so). `reopen_stage_id` remembers the open stage a closed lead came from, so that
-- reactivating it returns it there; it has no foreign key, so that pipeline_stages(…) embeds the
-- lead's stage alone.
CREATE TABLE IF NOT EXISTS public.leads (id uuid PRIMARY KEY DEFAULT gen_random_uuid());
ALTER TABLE public.leads
  ADD COLUMN IF NOT EXISTS workspace_id uuid NOT NULL REFERENCES public.workspaces ON DELETE CASCADE,
  ADD COLUMN IF NOT EXISTS company_id uuid REFERENCES public.companies ON DELETE SET NULL,
  ADD COLUMN IF NOT EXISTS primary_contact_id uuid REFERENCES public.contacts ON DELETE SET NULL,
  ADD COLUMN IF NOT EXISTS pipeline_id uuid REFERENCES public.pipelines ON DELETE SET NULL,
  ADD COLUMN IF NOT EXISTS pipeline_stage_id uuid REFERENCES public.pipeline_stages ON DELETE SET NULL,
  ADD COLUMN IF NOT EXISTS reopen_stage_id uuid,
  ADD COLUMN IF NOT EXISTS status text NOT NULL DEFAULT 'ACTIVE',
  ADD COLUMN IF NOT EXISTS status_reason text,
  ADD COLUMN IF NOT EXISTS priority text NOT NULL DEFAULT 'MEDIUM',
  ADD COLUMN IF NOT EXISTS score integer,
  ADD COLUMN IF NOT EXISTS score_reason text,
  ADD COLUMN IF NOT EXISTS score_components jsonb,
  ADD COLUMN IF NOT EXISTS potential_value numeric(14, 2),
  ADD COLUMN IF NOT EXISTS next_action text,
  ADD COLUMN IF NOT EXISTS next_action_at timestamptz,
  ADD COLUMN IF NOT EXISTS assigned_to uuid REFERENCES public.profiles ON DELETE SET NULL,
  ADD COLUMN IF NOT EXISTS source_type text,
  ADD COLUMN IF NOT EXISTS created_by uuid,  -- no foreign key: assigned_to is the one link to profiles
  ADD COLUMN IF NOT EXISTS created_at timestamptz NOT NULL DEFAULT now(),
  ADD COLUMN IF NOT EXISTS updated_at timestamptz NOT NULL DEFAULT now(),
  ADD COLUMN IF NOT EXISTS deleted_at timestamptz,
  ADD CONSTRAINT leads_status_check CHECK (status IN ('ACTIVE', 'ON_HOLD', 'WON', 'LOST', 'DO_NOT_CONTACT')),
  ADD CONSTRAINT leads_priority_check CHECK (priority IN ('LOW', 'MEDIUM', 'HIGH', 'URGENT')),
  ADD CONSTRAINT leads_score_check CHECK (score BETWEEN 0 AND 100),
  ADD CONSTRAINT leads_potential_value_check CHECK (potential_value >= 0),
  ADD CONSTRAINT leads_source_type_check CHECK (source_type = ANY (crm.source_types()));

---------------------------------------------------------------------------------------------------
-- The timeline of a lead. Entries are written by the lead functions and never changed, except that
-- a note's title and text may be edited and a note removed (a trigger below enforces it).
CREATE TABLE public.lead_activities (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  workspace_id uuid NOT NULL REFERENCES public.workspaces ON DELETE CASCADE,
  lead_id uuid NOT NULL REFERENCES public.leads ON DELETE CASCADE,
  activity_type text NOT NULL CONSTRAINT lead_activities_activity_type_check CHECK (activity_type IN (
    'LEAD_CREATED', 'LEAD_UPDATED', 'STAGE_CHANGED', 'ASSIGNEE_CHANGED', 'SCORE_CHANGED', 'STATUS_CHANGED',
    'CONTACT_LINKED', 'COMPANY_LINKED', 'NOTE', 'PHONE_CALL', 'DOCUMENT_ADDED', 'VALUE_CHANGED', 'COMPANY_UPDATED')),
  title text,
  description text,
  occurred_at timestamptz NOT NULL DEFAULT now(),
  created_by uuid REFERENCES public.profiles ON DELETE SET NULL,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now()
);

---------------------------------------------------------------------------------------------------
-- Documents: files in object storage registered for a lead and/or company (and an appointment of
-- the calendar, whose table comes later; the calendar adds that foreign key).
CREATE TABLE public.documents (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  workspace_id uuid NOT NULL REFERENCES public.workspaces ON DELETE CASCADE,
  lead_id uuid REFERENCES public.leads ON DELETE SET NULL,
  company_id uuid REFERENCES public.companies ON DELETE SET NULL,
  calendar_event_id uuid,
  storage_bucket text NOT NULL DEFAULT 'capture-uploads',
  storage_path text NOT NULL,
  file_name text NOT NULL CONSTRAINT documents_file_name_check CHECK (btrim(file_name) <> ''),
  mime_type text NOT NULL,
  size_bytes bigint CONSTRAINT documents_size_bytes_check CHECK (size_bytes >= 0),
  summary text,
  created_by uuid REFERENCES public.profiles ON DELETE SET NULL,
  created_at timestamptz NOT NULL DEFAULT now(),
  deleted_at timestamptz
);

---------------------------------------------------------------------------------------------------
-- The tasks' links to companies, contacts and leads (the tasks came first).
ALTER TABLE public.tasks
  DROP CONSTRAINT IF EXISTS tasks_company_id_fkey,
  DROP CONSTRAINT IF EXISTS tasks_contact_id_fkey,
  DROP CONSTRAINT IF EXISTS tasks_lead_id_fkey,
  ADD CONSTRAINT tasks_company_id_fkey FOREIGN KEY (company_id) REFERENCES public.companies ON DELETE SET NULL,
  ADD CONSTRAINT tasks_contact_id_fkey FOREIGN KEY (contact_id) REFERENCES public.contacts ON DELETE SET NULL,
  ADD CONSTRAINT tasks_lead_id_fkey FOREIGN KEY (lead_id) REFERENCES public.leads ON DELETE SET NULL;

---------------------------------------------------------------------------------------------------
-- A row never moves to another workspace: its links, rights and feeds all hang on the workspace.
CREATE FUNCTION crm.keep_workspace() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
BEGIN
  IF NEW.workspace_id IS DISTINCT FROM OLD.workspace_id THEN
    RAISE EXCEPTION 'workspace_change_not_allowed';
  END IF;
  RETURN NEW;
END $$;

DO $$
DECLARE
  t text;
BEGIN
  FOREACH t IN ARRAY ARRAY['companies', 'contacts', 'pipelines', 'pipeline_stages', 'leads', 'lead_activities', 'documents'] LOOP
    EXECUTE format('CREATE TRIGGER keep_workspace BEFORE UPDATE OF workspace_id ON public.%I '
                   'FOR EACH ROW EXECUTE FUNCTION crm.keep_workspace()', t);
  END LOOP;
END $$;

-- Timeline entries stay as written. A note (NOTE) may get a new title and text, or be removed;
-- entries go with their lead or workspace when those are deleted.
CREATE FUNCTION crm.guard_activity() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
BEGIN
  IF pg_trigger_depth() > 1 THEN
    RETURN coalesce(NEW, OLD);  -- a cascade from the lead or workspace
  END IF;
  IF OLD.activity_type <> 'NOTE' THEN
    RAISE EXCEPTION 'lead_activities_immutable';
  END IF;
  IF TG_OP = 'UPDATE' AND (NEW.id, NEW.workspace_id, NEW.lead_id, NEW.activity_type, NEW.occurred_at,
                           NEW.created_by, NEW.created_at)
                IS DISTINCT FROM (OLD.id, OLD.workspace_id, OLD.lead_id, OLD.activity_type, OLD.occurred_at,
                                  OLD.created_by, OLD.created_at) THEN
    RAISE EXCEPTION 'lead_activities_immutable';
  END IF;
  RETURN coalesce(NEW, OLD);
END $$;
CREATE TRIGGER guard_activity BEFORE UPDATE OR DELETE ON public.lead_activities
  FOR EACH ROW EXECUTE FUNCTION crm.guard_activity();

---------------------------------------------------------------------------------------------------
-- Indexes: one for every paged order the page reads (the gateway ends each order with the primary
-- key), for searches by name (trigram, also used by the duplicate check) and for the links.
DROP INDEX IF EXISTS public.companies_workspace_name_idx;
CREATE INDEX companies_list_idx ON public.companies (workspace_id, name, id) WHERE deleted_at IS NULL;
CREATE INDEX companies_name_trgm_idx ON public.companies USING gin (name extensions.gin_trgm_ops)
  WHERE deleted_at IS NULL;

CREATE INDEX contacts_list_idx ON public.contacts (workspace_id, full_name, id) WHERE deleted_at IS NULL;
CREATE INDEX contacts_company_idx ON public.contacts (company_id, full_name, id) WHERE deleted_at IS NULL;
CREATE INDEX contacts_full_name_trgm_idx ON public.contacts USING gin (full_name extensions.gin_trgm_ops)
  WHERE deleted_at IS NULL;
CREATE INDEX contacts_email_idx ON public.contacts (workspace_id, lower(business_email))
  WHERE deleted_at IS NULL AND business_email IS NOT NULL;

CREATE INDEX pipeline_stages_pipeline_idx ON public.pipeline_stages (pipeline_id, position);

CREATE INDEX leads_score_idx ON public.leads (workspace_id, score DESC NULLS LAST, id) WHERE deleted_at IS NULL;
CREATE INDEX leads_stage_score_idx ON public.leads (workspace_id, pipeline_stage_id, score DESC NULLS LAST, id)
  WHERE deleted_at IS NULL;
CREATE INDEX leads_assignee_score_idx ON public.leads (workspace_id, assigned_to, score DESC NULLS LAST, id)
  WHERE deleted_at IS NULL;
CREATE INDEX leads_company_idx ON public.leads (company_id, score DESC NULLS LAST, id) WHERE deleted_at IS NULL;
CREATE INDEX leads_follow_up_idx ON public.leads (workspace_id, next_action_at ASC NULLS FIRST, id)
  WHERE deleted_at IS NULL AND status = 'ACTIVE';
CREATE INDEX leads_created_idx ON public.leads (workspace_id, created_at) WHERE deleted_at IS NULL;
CREATE INDEX leads_primary_contact_idx ON public.leads (primary_contact_id);

CREATE INDEX lead_activities_timeline_idx ON public.lead_activities (lead_id, occurred_at DESC, id);

CREATE INDEX documents_lead_idx ON public.documents (lead_id, created_at DESC, id) WHERE deleted_at IS NULL;
CREATE INDEX documents_company_idx ON public.documents (company_id) WHERE deleted_at IS NULL;

---------------------------------------------------------------------------------------------------
-- Reads: crm.read in the row's workspace. Deleted companies, contacts and leads stay readable by id
-- (detail screens open them so); a deleted document is gone, so that undoing its registration shows.
CALL rivo_meta.add_workspace_read_policy('public.companies', 'crm.read');
CALL rivo_meta.add_workspace_read_policy('public.contacts', 'crm.read');
CALL rivo_meta.add_workspace_read_policy('public.pipelines', 'crm.read');
CALL rivo_meta.add_workspace_read_policy('public.pipeline_stages', 'crm.read');
CALL rivo_meta.add_workspace_read_policy('public.leads', 'crm.read');
CALL rivo_meta.add_workspace_read_policy('public.lead_activities', 'crm.read');
CREATE POLICY workspace_read ON public.documents FOR SELECT TO authenticated
  USING (deleted_at IS NULL AND public.has_permission(workspace_id, 'crm.read'));

CALL rivo_meta.finalize();

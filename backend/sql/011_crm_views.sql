-- Views of the CRM. Each runs with the caller's rights (security_invoker, set by finalize), so the
-- read policies of the tables below decide what they show.

-- The signed-in user's own leads with their company's name and city and their stage, for the
-- "Meine" list; the read names no user.
CREATE VIEW public.my_leads AS
SELECT l.id, l.workspace_id, l.score, l.priority, l.status, l.next_action, l.next_action_at, l.assigned_to,
       l.company_id, l.pipeline_stage_id, l.created_at, l.deleted_at,
       c.name AS company_name, c.city AS company_city, s.name AS stage_name, s.stage_key
  FROM public.leads l
  LEFT JOIN public.companies c ON c.id = l.company_id
  LEFT JOIN public.pipeline_stages s ON s.id = l.pipeline_stage_id
 WHERE l.assigned_to = auth.uid();

-- One row per stage of a pipeline: how many leads stand in it and their summed value. Deleted leads
-- do not count; a stage without leads has 0 and 0.
CREATE VIEW public.pipeline_overview AS
SELECT s.pipeline_id, s.id AS stage_id, s.position, s.workspace_id, s.name AS stage_name, s.stage_key,
       s.is_won, s.is_lost,
       count(l.id) AS lead_count,
       coalesce(sum(l.potential_value), 0) AS potential_value_sum
  FROM public.pipeline_stages s
  LEFT JOIN public.leads l ON l.pipeline_stage_id = s.id AND l.deleted_at IS NULL
 GROUP BY s.id;

-- The leads of each workspace counted by source (a lead without a source counts under null), for
-- the dashboard's "Leads nach Quelle": exact over all leads, not a sample.
CREATE VIEW public.lead_source_counts AS
SELECT l.workspace_id, l.source_type, count(*) AS lead_count
  FROM public.leads l
 WHERE l.deleted_at IS NULL
 GROUP BY l.workspace_id, l.source_type;

CALL rivo_meta.finalize();

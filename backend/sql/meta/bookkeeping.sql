-- The record of applied migrations, brought up to date before any migration runs (every start).
-- One row per migration file (and per seed file, named "seed/…"); `checksum` is the SHA-256 of the
-- migration file as it was applied. Rows of instances set up before checksums existed have none;
-- the start fills it in from the file once.
CREATE SCHEMA IF NOT EXISTS rivo_meta;
CREATE TABLE IF NOT EXISTS rivo_meta.migrations (
  name text PRIMARY KEY,
  applied_at timestamptz NOT NULL DEFAULT now()
);
ALTER TABLE rivo_meta.migrations ADD COLUMN IF NOT EXISTS checksum text;

-- Files renamed after instances had applied them under the old name, and files folded into a
-- later migration (which is written so that it also brings an instance that ran the old file to
-- the same shape); a folded file's row goes, so that nothing names a file that no longer exists.
-- The files from 115 on were first numbered inside their area's range, below files that were
-- already applied; they now carry numbers in the order they were added, so that a new instance
-- applies them in the order an instance that kept up with them did.
WITH renamed (old_name, new_name) AS (VALUES
  ('005_tasks.sql', '006_tasks.sql'),
  ('006_contact_job_title.sql', NULL),  -- folded into 010_crm_tables.sql
  ('021_calendar_read_policy.sql', '115_calendar_read_policy.sql'),
  ('017_crm_duplicate_lookup.sql', '116_crm_duplicate_lookup.sql'),
  ('018_crm_duplicate_ranking.sql', '117_crm_duplicate_ranking.sql'),
  ('107_team_safeguards.sql', '118_team_safeguards.sql'),
  ('110_email_server_hosts.sql', '119_email_server_hosts.sql'),
  ('108_value_limits.sql', '120_value_limits.sql'),
  ('113_lead_without_pipeline.sql', '121_lead_without_pipeline.sql'),
  ('114_kesto_review_costs_place_keys.sql', '122_kesto_review_costs_place_keys.sql'),
  ('111_read_limits.sql', '123_read_limits.sql')
), moved AS (
  UPDATE rivo_meta.migrations m SET name = r.new_name
    FROM renamed r WHERE m.name = r.old_name AND r.new_name IS NOT NULL
)
DELETE FROM rivo_meta.migrations m
 USING renamed r WHERE m.name = r.old_name AND r.new_name IS NULL;

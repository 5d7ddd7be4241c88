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
WITH renamed (old_name, new_name) AS (VALUES
  ('005_tasks.sql', '006_tasks.sql'),
  ('006_contact_job_title.sql', NULL)  -- folded into 010_crm_tables.sql
), moved AS (
  UPDATE rivo_meta.migrations m SET name = r.new_name
    FROM renamed r WHERE m.name = r.old_name AND r.new_name IS NOT NULL
)
DELETE FROM rivo_meta.migrations m
 USING renamed r WHERE m.name = r.old_name AND r.new_name IS NULL;

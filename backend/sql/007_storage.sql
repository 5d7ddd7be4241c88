-- Object storage: buckets and the metadata of stored objects. The bytes live on disk in the
-- gateway's storage folder, one file per object named by its id, never by its path.
CREATE SCHEMA storage AUTHORIZATION rivo_owner;
GRANT USAGE ON SCHEMA storage TO authenticated, authenticator, rivo_definer;

CREATE TABLE storage.buckets (
  id text PRIMARY KEY,
  file_size_limit bigint NOT NULL CHECK (file_size_limit > 0),
  created_at timestamptz NOT NULL DEFAULT now()
);

CREATE TABLE storage.objects (
  id uuid PRIMARY KEY,
  bucket_id text NOT NULL REFERENCES storage.buckets,
  name text NOT NULL CHECK (octet_length(name) BETWEEN 1 AND 1024),
  owner uuid NOT NULL REFERENCES auth.users ON DELETE CASCADE,
  workspace_id uuid NOT NULL REFERENCES public.workspaces ON DELETE CASCADE,
  size_bytes bigint NOT NULL CHECK (size_bytes >= 0),
  mime_type text NOT NULL,
  created_at timestamptz NOT NULL DEFAULT now(),
  UNIQUE (bucket_id, name)
);
CREATE INDEX objects_workspace_idx ON storage.objects (workspace_id);

-- Paths are "<workspace id>/<user id>/<file name…>". The one place that decides who may do what
-- with a path; the gateway and the document functions both ask it.
--   upload, remove, register: the caller's own folder of a workspace they are an active member of;
--   sign: any object of a workspace whose CRM the caller may read (team mates open each other's
--         documents), and the caller's own uploads.
CREATE FUNCTION public.storage_path_allowed(p_path text, p_action text) RETURNS boolean
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_uid uuid := auth.uid();
  v_parts text[] := string_to_array(coalesce(p_path, ''), '/');
  v_workspace uuid;
  v_own boolean;
BEGIN
  IF p_action NOT IN ('upload', 'remove', 'register', 'sign') THEN
    RAISE EXCEPTION 'unknown storage action %', p_action;
  END IF;
  IF v_uid IS NULL OR cardinality(v_parts) < 3
     OR v_parts[1] !~ '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$' THEN
    RETURN false;
  END IF;
  v_workspace := v_parts[1]::uuid;
  v_own := v_parts[2] = v_uid::text AND public.is_workspace_member(v_workspace);
  IF p_action = 'sign' THEN
    RETURN v_own OR public.has_permission(v_workspace, 'crm.read');
  END IF;
  RETURN v_own;
END $$;

-- Raises the storage error for a request on `p_paths` of `p_bucket` that may not proceed: a
-- missing bucket (404) before a path outside the caller's area (403). Existence of objects is
-- never looked at here, so a refusal tells nothing about them.
CREATE FUNCTION storage.require_access(p_bucket text, p_paths text[], p_action text) RETURNS void
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
  v_path text;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM storage.buckets WHERE id = p_bucket) THEN
    RAISE EXCEPTION 'Bucket not found' USING ERRCODE = 'PT404';
  END IF;
  FOREACH v_path IN ARRAY coalesce(p_paths, '{}') LOOP
    IF NOT public.storage_path_allowed(v_path, p_action) THEN
      IF p_action = 'sign' THEN
        RAISE EXCEPTION 'Access denied: % is not in a workspace whose documents you may open', v_path
          USING ERRCODE = 'PT403';
      END IF;
      RAISE EXCEPTION 'Access denied: % is not in your own folder (<workspace id>/<your user id>/…) of a workspace you belong to', v_path
        USING ERRCODE = 'PT403';
    END IF;
  END LOOP;
END $$;

ALTER TABLE storage.buckets OWNER TO rivo_owner;
ALTER TABLE storage.objects OWNER TO rivo_owner;
ALTER TABLE storage.buckets ENABLE ROW LEVEL SECURITY;
ALTER TABLE storage.buckets FORCE ROW LEVEL SECURITY;
ALTER TABLE storage.objects ENABLE ROW LEVEL SECURITY;
ALTER TABLE storage.objects FORCE ROW LEVEL SECURITY;
REVOKE ALL ON storage.buckets, storage.objects FROM PUBLIC, anon;
GRANT SELECT ON storage.buckets TO authenticated, authenticator, rivo_definer;
GRANT SELECT, INSERT, DELETE ON storage.objects TO authenticated;
-- The gateway itself reads metadata for signed links, which come without a user.
GRANT SELECT ON storage.objects TO authenticator, rivo_definer;
REVOKE ALL ON FUNCTION storage.require_access(text, text[], text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION storage.require_access(text, text[], text) TO authenticated;

CREATE POLICY everyone ON storage.buckets FOR SELECT TO authenticated, authenticator USING (true);
CREATE POLICY readable ON storage.objects FOR SELECT TO authenticated
  USING (public.storage_path_allowed(name, 'sign'));
CREATE POLICY own_upload ON storage.objects FOR INSERT TO authenticated
  WITH CHECK (owner = auth.uid() AND workspace_id::text = split_part(name, '/', 1)
              AND public.storage_path_allowed(name, 'upload'));
CREATE POLICY own_removal ON storage.objects FOR DELETE TO authenticated
  USING (public.storage_path_allowed(name, 'remove'));
CREATE POLICY signed_links ON storage.objects FOR SELECT TO authenticator USING (true);

-- Attachments of quick capture: one file of at most 25 MiB.
INSERT INTO storage.buckets (id, file_size_limit) VALUES ('capture-uploads', 26214400);

CALL rivo_meta.finalize();

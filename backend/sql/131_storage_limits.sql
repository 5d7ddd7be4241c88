-- Limits of object storage: each workspace stores at most a budget of bytes (the gateway's setting
-- storage_workspace_bytes), and capture uploads that no document registered are removed after a
-- while (unregistered_upload_lifetime_seconds), so that nobody fills the disk with files that
-- nothing uses.

-- The bytes the workspace's objects take, whoever may see them; asked by a member only (for
-- anyone else it is 0).
CREATE FUNCTION storage.workspace_bytes(p_workspace_id uuid) RETURNS bigint
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
  SELECT coalesce(sum(size_bytes), 0)::bigint FROM storage.objects
   WHERE workspace_id = p_workspace_id AND public.is_workspace_member(p_workspace_id)
$$;

-- Room for `p_bytes` more in the workspace, or the storage error PT413. Called in the transaction
-- that inserts the object: uploads into one workspace wait here for each other until the earlier
-- one has committed, so parallel uploads cannot together pass the budget.
CREATE FUNCTION storage.reserve_space(p_workspace_id uuid, p_bytes bigint, p_budget bigint) RETURNS void
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
  PERFORM pg_advisory_xact_lock(hashtextextended('storage.workspace:' || p_workspace_id::text, 0));
  IF storage.workspace_bytes(p_workspace_id) + p_bytes > p_budget THEN
    RAISE EXCEPTION 'workspace_storage_full' USING ERRCODE = 'PT413';
  END IF;
END $$;

-- Removes the capture uploads older than `p_lifetime_seconds` that no document names (a capture
-- registers the files it keeps as documents; voice notes and discarded files are never
-- registered) and answers their ids, whose files the gateway then deletes.
CREATE FUNCTION storage.remove_unregistered(p_lifetime_seconds integer) RETURNS SETOF uuid
LANGUAGE sql VOLATILE SECURITY DEFINER SET search_path = pg_catalog AS $$
  DELETE FROM storage.objects o
   WHERE o.bucket_id = 'capture-uploads'
     AND o.created_at < now() - make_interval(secs => p_lifetime_seconds)
     AND NOT EXISTS (SELECT 1 FROM public.documents d WHERE d.storage_path = o.name)
  RETURNING o.id
$$;

ALTER FUNCTION storage.workspace_bytes(uuid) OWNER TO rivo_definer;
ALTER FUNCTION storage.reserve_space(uuid, bigint, bigint) OWNER TO rivo_definer;
ALTER FUNCTION storage.remove_unregistered(integer) OWNER TO rivo_definer;
REVOKE ALL ON FUNCTION storage.workspace_bytes(uuid), storage.reserve_space(uuid, bigint, bigint),
  storage.remove_unregistered(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION storage.workspace_bytes(uuid), storage.reserve_space(uuid, bigint, bigint)
  TO authenticated;
GRANT EXECUTE ON FUNCTION storage.remove_unregistered(integer) TO authenticator;

GRANT DELETE ON storage.objects TO rivo_definer;
CREATE INDEX documents_storage_path_idx ON public.documents (storage_path);

CALL rivo_meta.finalize();

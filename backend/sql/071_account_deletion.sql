-- Deleting one's own account. The account, its sessions, profile, memberships, notifications and
-- other private rows go (they cascade from auth.users); the organization's shared records stay and
-- lose only the link to the person (their foreign keys set it to null).

-- Stored files are shared records too (a lead's documents point at them): they outlive their uploader.
ALTER TABLE storage.objects ALTER COLUMN owner DROP NOT NULL;
ALTER TABLE storage.objects DROP CONSTRAINT objects_owner_fkey;
ALTER TABLE storage.objects
  ADD CONSTRAINT objects_owner_fkey FOREIGN KEY (owner) REFERENCES auth.users ON DELETE SET NULL;

-- Errors: not_authenticated; reauthentication_needed (the session's last sign-in is older than five
-- minutes, so a stolen token alone cannot delete the account); last_owner (the caller is the only
-- active owner of an organization, which would be left without one).
CREATE FUNCTION public.delete_my_account() RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_uid uuid := auth.uid();
  v_session uuid := nullif(auth.jwt() ->> 'session_id', '')::uuid;
BEGIN
  IF v_uid IS NULL THEN
    RAISE EXCEPTION 'not_authenticated';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM auth.sessions
                  WHERE id = v_session AND user_id = v_uid AND ended_at IS NULL
                    AND last_auth_at >= now() - interval '5 minutes') THEN
    RAISE EXCEPTION 'reauthentication_needed';
  END IF;
  -- Locks the caller's memberships, so two owners deleting themselves at once cannot both pass.
  PERFORM 1 FROM public.organization_members m
    WHERE m.role_key = 'owner' AND m.status = 'active'
      AND m.organization_id IN (SELECT organization_id FROM public.organization_members
                                 WHERE user_id = v_uid AND role_key = 'owner' AND status = 'active')
    FOR UPDATE;
  IF EXISTS (SELECT 1 FROM public.organization_members mine
              WHERE mine.user_id = v_uid AND mine.role_key = 'owner' AND mine.status = 'active'
                AND NOT EXISTS (SELECT 1 FROM public.organization_members other
                                 WHERE other.organization_id = mine.organization_id
                                   AND other.user_id <> v_uid AND other.role_key = 'owner'
                                   AND other.status = 'active')) THEN
    RAISE EXCEPTION 'last_owner';
  END IF;
  DELETE FROM auth.users WHERE id = v_uid;
END $$;

CALL rivo_meta.finalize();

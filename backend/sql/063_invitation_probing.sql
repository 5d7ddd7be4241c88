-- A code meant for another address answers exactly like an unknown code, whatever its state, so
-- nobody can probe codes that were not sent to them.
CREATE OR REPLACE FUNCTION public.accept_invitation(_token text) RETURNS json
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_uid uuid := auth.uid();
  v_email text;
  v_inv public.invitations%ROWTYPE;
BEGIN
  IF v_uid IS NULL THEN
    RETURN json_build_object('ok', false, 'error', 'not_authenticated');
  END IF;
  SELECT email INTO v_email FROM auth.users WHERE id = v_uid;
  SELECT i.* INTO v_inv FROM public.invitations i
    JOIN team_private.invitation_codes c ON c.invitation_id = i.id
   WHERE c.token_hash = team_private.code_hash(_token)
   FOR UPDATE OF i;
  IF NOT FOUND OR v_email IS NULL OR lower(v_email) <> lower(btrim(v_inv.email)) THEN
    RETURN json_build_object('ok', false, 'error', 'invitation_not_found');
  END IF;
  IF v_inv.status = 'accepted' THEN
    RETURN json_build_object('ok', false, 'error', 'invitation_accepted');
  END IF;
  IF v_inv.status = 'revoked' THEN
    RETURN json_build_object('ok', false, 'error', 'invitation_revoked');
  END IF;
  IF v_inv.expires_at <= now() THEN
    RETURN json_build_object('ok', false, 'error', 'invitation_expired');
  END IF;

  -- A member who left comes back with the invited role; an active member keeps theirs.
  INSERT INTO public.organization_members AS om (organization_id, user_id, role_key, status)
  VALUES (v_inv.organization_id, v_uid, v_inv.role_key, 'active')
  ON CONFLICT (organization_id, user_id) DO UPDATE
    SET role_key = CASE WHEN om.status = 'active' THEN om.role_key ELSE EXCLUDED.role_key END,
        status = 'active';
  INSERT INTO public.workspace_members (workspace_id, user_id, role_key, status)
  SELECT iw.workspace_id, v_uid, iw.role_key, 'active'
    FROM public.invitation_workspaces iw WHERE iw.invitation_id = v_inv.id
   ORDER BY iw.position
  ON CONFLICT (workspace_id, user_id, role_key) DO UPDATE SET status = 'active';
  IF v_inv.full_name IS NOT NULL THEN
    UPDATE public.profiles SET full_name = v_inv.full_name, updated_at = now()
     WHERE id = v_uid AND nullif(btrim(coalesce(full_name, '')), '') IS NULL;
  END IF;
  UPDATE public.invitations SET status = 'accepted', accepted_by = v_uid, accepted_at = now()
   WHERE id = v_inv.id;
  RETURN json_build_object('ok', true, 'organization_id', v_inv.organization_id,
                           'workspace_id', v_inv.workspace_id);
END $$;

CALL rivo_meta.finalize();

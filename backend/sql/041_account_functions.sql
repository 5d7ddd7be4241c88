-- Account functions that must not tell one user about another:
--   accept_invitation answers a code meant for another address exactly as an unknown code, so
--     codes cannot be probed for their state;
--   register_push_token never moves a token registered by another user to the caller.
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
  SELECT * INTO v_inv FROM public.invitations
   WHERE token_hash = encode(sha256(convert_to(btrim(coalesce(_token, '')), 'UTF8')), 'hex')
   FOR UPDATE;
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

  INSERT INTO public.organization_members (organization_id, user_id, role_key, status)
  VALUES (v_inv.organization_id, v_uid, v_inv.role_key, 'active')
  ON CONFLICT (organization_id, user_id) DO UPDATE SET status = 'active';
  IF v_inv.workspace_id IS NOT NULL THEN
    INSERT INTO public.workspace_members (workspace_id, user_id, role_key, status)
    VALUES (v_inv.workspace_id, v_uid, v_inv.role_key, 'active')
    ON CONFLICT (workspace_id, user_id, role_key) DO UPDATE SET status = 'active';
  END IF;
  UPDATE public.invitations SET status = 'accepted', accepted_by = v_uid, accepted_at = now()
   WHERE id = v_inv.id;
  RETURN json_build_object('ok', true, 'organization_id', v_inv.organization_id,
                           'workspace_id', v_inv.workspace_id);
END $$;

-- Registers this device's token for the caller, or refreshes the caller's own registration. A
-- token that another user registered is refused ("push_token_in_use"), never taken over.
CREATE OR REPLACE FUNCTION public.register_push_token(p_token text, p_platform text,
                                                      p_provider text DEFAULT NULL,
                                                      p_device_id text DEFAULT NULL) RETURNS uuid
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_id uuid;
BEGIN
  IF auth.uid() IS NULL THEN
    RAISE EXCEPTION 'not_authenticated';
  END IF;
  IF coalesce(btrim(p_token), '') = '' THEN
    RAISE EXCEPTION 'invalid_token';
  END IF;
  INSERT INTO public.push_tokens (user_id, token, platform, provider, device_id)
  VALUES (auth.uid(), p_token, coalesce(p_platform, 'unknown'), p_provider, p_device_id)
  ON CONFLICT (token) DO UPDATE SET platform = EXCLUDED.platform, provider = EXCLUDED.provider,
    device_id = EXCLUDED.device_id
  WHERE public.push_tokens.user_id = EXCLUDED.user_id
  RETURNING id INTO v_id;
  IF v_id IS NULL THEN
    RAISE EXCEPTION 'push_token_in_use';
  END IF;
  RETURN v_id;
END $$;

CALL rivo_meta.finalize();

-- Push tokens stay with the user who registered them.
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

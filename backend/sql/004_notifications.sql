-- Notifications of one user, the push preference per workspace, and push-token registration.
CREATE TABLE public.notifications (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  user_id uuid NOT NULL REFERENCES public.profiles ON DELETE CASCADE,
  workspace_id uuid REFERENCES public.workspaces ON DELETE SET NULL,
  title text NOT NULL,
  body text,
  entity_type text,
  entity_id uuid,
  read_at timestamptz,
  created_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX notifications_user_created_idx ON public.notifications (user_id, created_at DESC);
CREATE INDEX notifications_unread_idx ON public.notifications (user_id) WHERE read_at IS NULL;
CREATE POLICY own ON public.notifications FOR SELECT TO authenticated USING (user_id = auth.uid());

-- Written directly by the page (insert, or update of push_enabled); one row per user and workspace.
CREATE TABLE public.notification_preferences (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  user_id uuid NOT NULL REFERENCES public.profiles ON DELETE CASCADE,
  workspace_id uuid NOT NULL REFERENCES public.workspaces ON DELETE CASCADE,
  push_enabled boolean NOT NULL DEFAULT false,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now(),
  UNIQUE (user_id, workspace_id)
);
CREATE POLICY own_read ON public.notification_preferences FOR SELECT TO authenticated
  USING (user_id = auth.uid());
CREATE POLICY own_insert ON public.notification_preferences FOR INSERT TO authenticated
  WITH CHECK (user_id = auth.uid() AND public.is_workspace_member(workspace_id));
CREATE POLICY own_update ON public.notification_preferences FOR UPDATE TO authenticated
  USING (user_id = auth.uid()) WITH CHECK (user_id = auth.uid());

ALTER TABLE public.push_tokens ADD COLUMN provider text, ADD COLUMN device_id text;

CREATE FUNCTION public.mark_notification_read(p_notification_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
  IF auth.uid() IS NULL THEN
    RAISE EXCEPTION 'not_authenticated';
  END IF;
  UPDATE public.notifications SET read_at = coalesce(read_at, now())
   WHERE id = p_notification_id AND user_id = auth.uid();
  IF NOT FOUND THEN
    RAISE EXCEPTION 'notification_not_found';
  END IF;
END $$;

CREATE FUNCTION public.mark_all_notifications_read() RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
  IF auth.uid() IS NULL THEN
    RAISE EXCEPTION 'not_authenticated';
  END IF;
  UPDATE public.notifications SET read_at = now() WHERE user_id = auth.uid() AND read_at IS NULL;
END $$;

CREATE FUNCTION public.register_push_token(p_token text, p_platform text, p_provider text DEFAULT NULL,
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
  ON CONFLICT (token) DO UPDATE SET user_id = EXCLUDED.user_id, platform = EXCLUDED.platform,
    provider = EXCLUDED.provider, device_id = EXCLUDED.device_id
  RETURNING id INTO v_id;
  RETURN v_id;
END $$;

CALL rivo_meta.finalize();
GRANT INSERT (user_id, workspace_id, push_enabled), UPDATE (push_enabled, updated_at)
  ON public.notification_preferences TO authenticated;

-- Functions that exist only in the conformance suite's instance, to test argument and error handling.
CREATE OR REPLACE FUNCTION public.conformance_echo(p_text text, p_number integer DEFAULT 42, p_list text[] DEFAULT NULL)
RETURNS json LANGUAGE sql STABLE AS $$
  SELECT json_build_object('text', p_text, 'number', p_number, 'list', p_list, 'z_last', 1, 'a_after', 2)
$$;

CREATE OR REPLACE FUNCTION public.conformance_fail(p_code text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  RAISE EXCEPTION '%', p_code USING DETAIL = 'more', HINT = 'try again';
END $$;

CALL rivo_meta.finalize();

-- Notifications for any user, made and removed by tests (change feeds, isolation of deletions).
CREATE OR REPLACE FUNCTION public.conformance_notify(p_user_id uuid, p_title text, p_body text DEFAULT NULL)
RETURNS uuid LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog AS $$
  INSERT INTO public.notifications (user_id, title, body) VALUES (p_user_id, p_title, p_body) RETURNING id
$$;

CREATE OR REPLACE FUNCTION public.conformance_delete_notification(p_id uuid) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog AS $$
  DELETE FROM public.notifications WHERE id = p_id
$$;

CALL rivo_meta.finalize();

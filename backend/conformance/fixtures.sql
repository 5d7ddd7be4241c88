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

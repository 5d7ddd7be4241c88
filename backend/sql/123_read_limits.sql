-- The refusal of a read whose answer passes the gateway's limits. The gateway's statements call it
-- while the answer is being built, so the database stops at the limit instead of building the whole
-- answer, and the client gets an error instead of a cut-short list. SQLSTATE PT413 makes the
-- gateway answer HTTP 413; the message starts with the code the page translates.
CREATE FUNCTION rivo_meta.refuse_large_answer(p_detail text, p_hint text) RETURNS boolean
LANGUAGE plpgsql VOLATILE SET search_path = pg_catalog AS $$
BEGIN
  RAISE EXCEPTION 'response_too_large: the answer would pass the limits of one read'
    USING ERRCODE = 'PT413', DETAIL = p_detail, HINT = p_hint;
END $$;

REVOKE ALL ON FUNCTION rivo_meta.refuse_large_answer(text, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION rivo_meta.refuse_large_answer(text, text) TO anon, authenticated;
CALL rivo_meta.finalize();

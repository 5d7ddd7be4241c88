-- Limits on what users write: every text column that a function fills from a caller's argument has
-- a maximum length, and every date a caller sets lies between 1900 and 2200 (so neither ±infinity
-- nor a year like 4714 BC reaches a list, the calendar or the briefing). The limits are table
-- constraints, so that they hold whichever function writes the row.
--
-- A breach raises a bare code the page translates, with the column and its limit in the detail:
-- "value_too_long" (SQLSTATE 22001) and "invalid_date" (22008). Each check is written as
-- "<within the limit> OR value_checks.…(…)": the function runs only for a value that breaks it,
-- answers true for one that keeps it (whatever order the arms are evaluated in) and raises
-- otherwise, so the error never echoes the whole row back as a plain check violation would.
--
-- Tables whose functions check lengths themselves keep those checks: KESTO missions and reasons
-- (`kesto.cfg_text`, "reason_too_long"), mailboxes and sent mail (`connect_imap_mailbox`,
-- `send_email`).

CREATE SCHEMA value_checks;
-- Pure functions, called by the constraints under whichever role writes (functions' owner, the
-- page's role for its one direct write, the job runner, the seeds).
GRANT USAGE ON SCHEMA value_checks TO PUBLIC;

CREATE FUNCTION value_checks.text_fits(p_value text, p_max integer, p_column text) RETURNS boolean
LANGUAGE plpgsql IMMUTABLE STRICT SET search_path = pg_catalog AS $$
BEGIN
  IF char_length(p_value) > p_max THEN
    RAISE EXCEPTION 'value_too_long' USING ERRCODE = '22001',
      DETAIL = format('%s takes at most %s characters', p_column, p_max);
  END IF;
  RETURN true;
END $$;

CREATE FUNCTION value_checks.json_fits(p_value jsonb, p_max_bytes integer, p_column text) RETURNS boolean
LANGUAGE plpgsql IMMUTABLE STRICT SET search_path = pg_catalog AS $$
BEGIN
  IF octet_length(p_value::text) > p_max_bytes THEN
    RAISE EXCEPTION 'value_too_long' USING ERRCODE = '22001',
      DETAIL = format('%s takes at most %s bytes of JSON', p_column, p_max_bytes);
  END IF;
  RETURN true;
END $$;

-- The accepted span: from 1900-01-01 to 2200-12-31 (UTC), both days included.
CREATE FUNCTION value_checks.date_fits(p_value timestamptz, p_column text) RETURNS boolean
LANGUAGE plpgsql IMMUTABLE STRICT SET search_path = pg_catalog AS $$
BEGIN
  IF NOT (p_value >= '1900-01-01 00:00:00+00'::timestamptz AND p_value < '2201-01-01 00:00:00+00'::timestamptz) THEN
    RAISE EXCEPTION 'invalid_date' USING ERRCODE = '22008',
      DETAIL = format('%s must lie between 1900-01-01 and 2200-12-31', p_column);
  END IF;
  RETURN true;
END $$;

GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA value_checks TO PUBLIC;

-- One constraint per column, named "<table>_<column>_length" or "<table>_<column>_date".
CREATE PROCEDURE value_checks.limit_text(p_table text, p_column text, p_max integer)
LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE format('ALTER TABLE public.%I ADD CONSTRAINT %I CHECK (char_length(%I) <= %s OR value_checks.text_fits(%I, %s, %L))',
                 p_table, p_table || '_' || p_column || '_length', p_column, p_max, p_column, p_max,
                 p_table || '.' || p_column);
END $$;

CREATE PROCEDURE value_checks.limit_json(p_table text, p_column text, p_max_bytes integer)
LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE format('ALTER TABLE public.%I ADD CONSTRAINT %I CHECK (octet_length(%I::text) <= %s OR value_checks.json_fits(%I, %s, %L))',
                 p_table, p_table || '_' || p_column || '_length', p_column, p_max_bytes, p_column, p_max_bytes,
                 p_table || '.' || p_column);
END $$;

CREATE PROCEDURE value_checks.limit_date(p_table text, p_column text)
LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE format('ALTER TABLE public.%I ADD CONSTRAINT %I CHECK ((%I >= %L::timestamptz AND %I < %L::timestamptz) OR value_checks.date_fits(%I, %L))',
                 p_table, p_table || '_' || p_column || '_date', p_column, '1900-01-01 00:00:00+00', p_column,
                 '2201-01-01 00:00:00+00', p_column, p_table || '.' || p_column);
END $$;

-- Names and titles: a few hundred characters; descriptions: 50,000 (a long dictated note); a
-- document's summary: 100,000 (the AI service's summaries of long files), and so the timeline's
-- texts, which repeat it; addresses as their standards allow (e-mail 320, web addresses 2,048);
-- push-token fields: short.
CALL value_checks.limit_text('tasks', 'title', 500);
CALL value_checks.limit_text('tasks', 'description', 50000);
CALL value_checks.limit_date('tasks', 'due_at');
CALL value_checks.limit_date('tasks', 'start_at');

CALL value_checks.limit_text('calendar_events', 'title', 500);
CALL value_checks.limit_text('calendar_events', 'description', 50000);
CALL value_checks.limit_text('calendar_events', 'location', 500);
CALL value_checks.limit_text('calendar_events', 'meeting_url', 2048);
CALL value_checks.limit_date('calendar_events', 'start_at');
CALL value_checks.limit_date('calendar_events', 'end_at');

CALL value_checks.limit_text('companies', 'name', 300);
CALL value_checks.limit_text('companies', 'legal_name', 300);
CALL value_checks.limit_text('companies', 'city', 200);
CALL value_checks.limit_text('companies', 'website', 2048);
CALL value_checks.limit_text('companies', 'league', 200);
CALL value_checks.limit_text('companies', 'company_type', 200);

-- A person's name stays well below a title's limit, since titles are made of it ("Anfrage von …
-- beantworten" of a task the mail runner creates on its own). First and last name may each be as
-- long as the full name they are split from.
CALL value_checks.limit_text('contacts', 'full_name', 300);
CALL value_checks.limit_text('contacts', 'first_name', 300);
CALL value_checks.limit_text('contacts', 'last_name', 300);
CALL value_checks.limit_text('contacts', 'job_title', 200);
CALL value_checks.limit_text('contacts', 'business_email', 320);
CALL value_checks.limit_text('contacts', 'business_phone', 100);

CALL value_checks.limit_text('leads', 'status_reason', 2000);
CALL value_checks.limit_text('leads', 'score_reason', 2000);
CALL value_checks.limit_json('leads', 'score_components', 10000);
CALL value_checks.limit_text('leads', 'next_action', 500);
CALL value_checks.limit_date('leads', 'next_action_at');

CALL value_checks.limit_text('lead_activities', 'title', 500);
CALL value_checks.limit_text('lead_activities', 'description', 100000);

CALL value_checks.limit_text('documents', 'storage_path', 1024);
CALL value_checks.limit_text('documents', 'file_name', 500);
CALL value_checks.limit_text('documents', 'mime_type', 255);
CALL value_checks.limit_text('documents', 'summary', 100000);

CALL value_checks.limit_text('push_tokens', 'token', 512);
CALL value_checks.limit_text('push_tokens', 'platform', 32);
CALL value_checks.limit_text('push_tokens', 'provider', 32);
CALL value_checks.limit_text('push_tokens', 'device_id', 200);

CALL value_checks.limit_text('invitations', 'email', 320);
CALL value_checks.limit_text('invitations', 'full_name', 200);

-- The page writes this table directly (its push switch and the time of the change).
CALL value_checks.limit_date('notification_preferences', 'updated_at');

DROP PROCEDURE value_checks.limit_text(text, text, integer);
DROP PROCEDURE value_checks.limit_json(text, text, integer);
DROP PROCEDURE value_checks.limit_date(text, text);

CALL rivo_meta.finalize();

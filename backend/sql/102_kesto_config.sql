-- A mission's schedule and configuration. Schedules are cron texts of the form "minute hour * * days"
-- (days: *, a weekday 0–7 or a range or list of them), meant in the mission's time zone; the next
-- run follows that zone's clock across daylight-saving changes. Configuration is taken from a fixed
-- list of keys, each with its type and range; any other key is refused.

-- The weekdays (0 = Sunday … 6 = Saturday) a day field names, or null when it is not understood.
CREATE FUNCTION kesto.cron_days(p_field text) RETURNS integer[]
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog AS $$
DECLARE
  v_days integer[] := '{}';
  v_part text;
  v_from integer;
  v_to integer;
BEGIN
  IF p_field = '*' THEN
    RETURN ARRAY[0, 1, 2, 3, 4, 5, 6];
  END IF;
  FOREACH v_part IN ARRAY string_to_array(p_field, ',') LOOP
    IF v_part ~ '^[0-7]$' THEN
      v_from := v_part::integer;
      v_to := v_from;
    ELSIF v_part ~ '^[0-7]-[0-7]$' THEN
      v_from := split_part(v_part, '-', 1)::integer;
      v_to := split_part(v_part, '-', 2)::integer;
      IF v_from > v_to THEN
        RETURN NULL;
      END IF;
    ELSE
      RETURN NULL;
    END IF;
    FOR d IN v_from..v_to LOOP
      v_days := v_days || (d % 7);
    END LOOP;
  END LOOP;
  RETURN v_days;
END $$;

-- The first moment after `p_after` that the schedule names, or null for a cron text it does not read.
CREATE FUNCTION kesto.next_run_at(p_cron text, p_timezone text, p_after timestamptz) RETURNS timestamptz
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
  v_fields text[] := regexp_split_to_array(btrim(coalesce(p_cron, '')), '\s+');
  v_days integer[];
  v_day date;
  v_at timestamptz;
BEGIN
  IF cardinality(v_fields) <> 5 OR v_fields[1] !~ '^[0-9]{1,2}$' OR v_fields[2] !~ '^[0-9]{1,2}$'
     OR v_fields[1]::integer > 59 OR v_fields[2]::integer > 23 OR v_fields[3] <> '*' OR v_fields[4] <> '*' THEN
    RETURN NULL;
  END IF;
  v_days := kesto.cron_days(v_fields[5]);
  IF v_days IS NULL OR cardinality(v_days) = 0 THEN
    RETURN NULL;
  END IF;
  FOR d IN 0..8 LOOP
    v_day := (p_after AT TIME ZONE p_timezone)::date + d;
    IF extract(dow FROM v_day)::integer = ANY (v_days) THEN
      v_at := (v_day + make_time(v_fields[2]::integer, v_fields[1]::integer, 0)) AT TIME ZONE p_timezone;
      IF v_at > p_after THEN
        RETURN v_at;
      END IF;
    END IF;
  END LOOP;
  RETURN NULL;
END $$;

CREATE FUNCTION kesto.bad_value(p_key text) RETURNS void
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog AS $$
BEGIN
  RAISE EXCEPTION 'invalid_config_value' USING DETAIL = p_key;
END $$;

CREATE FUNCTION kesto.cfg_text(p_value jsonb, p_key text, p_max integer, p_nullable boolean) RETURNS text
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog AS $$
BEGIN
  IF jsonb_typeof(p_value) = 'null' AND p_nullable THEN
    RETURN NULL;
  END IF;
  IF jsonb_typeof(p_value) <> 'string' OR length(p_value #>> '{}') > p_max THEN
    PERFORM kesto.bad_value(p_key);
  END IF;
  RETURN p_value #>> '{}';
END $$;

CREATE FUNCTION kesto.cfg_bool(p_value jsonb, p_key text) RETURNS boolean
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog AS $$
BEGIN
  IF jsonb_typeof(p_value) <> 'boolean' THEN
    PERFORM kesto.bad_value(p_key);
  END IF;
  RETURN p_value::boolean;
END $$;

-- A whole number in [p_min, p_max] (a number with a fraction is rounded), or null where allowed.
CREATE FUNCTION kesto.cfg_int(p_value jsonb, p_key text, p_min integer, p_max integer, p_nullable boolean)
RETURNS integer
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog AS $$
DECLARE
  v numeric;
BEGIN
  IF jsonb_typeof(p_value) = 'null' AND p_nullable THEN
    RETURN NULL;
  END IF;
  IF jsonb_typeof(p_value) <> 'number' THEN
    PERFORM kesto.bad_value(p_key);
  END IF;
  v := round(p_value::numeric);
  IF v < p_min OR v > p_max THEN
    PERFORM kesto.bad_value(p_key);
  END IF;
  RETURN v::integer;
END $$;

-- Euros from 0 to under a million, in cents, or null.
CREATE FUNCTION kesto.cfg_money(p_value jsonb, p_key text) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog AS $$
DECLARE
  v numeric;
BEGIN
  IF jsonb_typeof(p_value) = 'null' THEN
    RETURN NULL;
  END IF;
  IF jsonb_typeof(p_value) <> 'number' THEN
    PERFORM kesto.bad_value(p_key);
  END IF;
  v := round(p_value::numeric, 2);
  IF v < 0 OR v >= 1000000 THEN
    PERFORM kesto.bad_value(p_key);
  END IF;
  RETURN v;
END $$;

-- A list of texts: each trimmed, empty ones dropped, repeats kept once; at most 50 of at most 200 characters.
CREATE FUNCTION kesto.cfg_list(p_value jsonb, p_key text) RETURNS text[]
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog AS $$
DECLARE
  v_items text[] := '{}';
  v_item text;
  v_element jsonb;
BEGIN
  IF jsonb_typeof(p_value) = 'null' THEN
    RETURN v_items;
  END IF;
  IF jsonb_typeof(p_value) <> 'array' OR jsonb_array_length(p_value) > 50 THEN
    PERFORM kesto.bad_value(p_key);
  END IF;
  FOR v_element IN SELECT e FROM jsonb_array_elements(p_value) e LOOP
    IF jsonb_typeof(v_element) <> 'string' OR length(v_element #>> '{}') > 200 THEN
      PERFORM kesto.bad_value(p_key);
    END IF;
    v_item := btrim(v_element #>> '{}');
    IF v_item <> '' AND NOT v_item = ANY (v_items) THEN
      v_items := v_items || v_item;
    END IF;
  END LOOP;
  RETURN v_items;
END $$;

-- The mission with the patch's keys applied. Only the keys below exist; the mission's workspace,
-- its bookkeeping (runs, spend, next run) and its deletion are never set from a patch.
CREATE FUNCTION kesto.apply_config(p_mission public.search_missions, p_patch jsonb) RETURNS public.search_missions
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
  m public.search_missions := p_mission;
  k text;
  v jsonb;
BEGIN
  IF p_patch IS NULL OR jsonb_typeof(p_patch) <> 'object' THEN
    RAISE EXCEPTION 'invalid_config';
  END IF;
  FOR k, v IN SELECT key, value FROM jsonb_each(p_patch) LOOP
    CASE k
      WHEN 'name' THEN m.name := btrim(kesto.cfg_text(v, k, 200, false));
      WHEN 'description' THEN m.description := kesto.cfg_text(v, k, 2000, true);
      WHEN 'search_prompt' THEN m.search_prompt := kesto.cfg_text(v, k, 8000, true);
      WHEN 'target_entity_type' THEN
        IF kesto.cfg_text(v, k, 20, false) <> 'company' THEN PERFORM kesto.bad_value(k); END IF;
      WHEN 'sport_filters' THEN m.sport_filters := kesto.cfg_list(v, k);
      WHEN 'company_type_filters' THEN m.company_type_filters := kesto.cfg_list(v, k);
      WHEN 'industry_filters' THEN m.industry_filters := kesto.cfg_list(v, k);
      WHEN 'country_filters' THEN m.country_filters := kesto.cfg_list(v, k);
      WHEN 'region_filters' THEN m.region_filters := kesto.cfg_list(v, k);
      WHEN 'city_filters' THEN m.city_filters := kesto.cfg_list(v, k);
      WHEN 'league_filters' THEN m.league_filters := kesto.cfg_list(v, k);
      WHEN 'target_new_leads_per_run' THEN m.target_new_leads_per_run := kesto.cfg_int(v, k, 1, 100, false);
      WHEN 'max_candidates_per_run' THEN m.max_candidates_per_run := kesto.cfg_int(v, k, 1, 300, false);
      WHEN 'minimum_score' THEN m.minimum_score := kesto.cfg_int(v, k, 0, 100, false);
      WHEN 'review_before_create' THEN m.review_before_create := kesto.cfg_bool(v, k);
      WHEN 'auto_create_companies' THEN m.auto_create_companies := kesto.cfg_bool(v, k);
      WHEN 'auto_create_leads' THEN m.auto_create_leads := kesto.cfg_bool(v, k);
      WHEN 'high_quality_threshold' THEN m.high_quality_threshold := kesto.cfg_int(v, k, 0, 100, true);
      WHEN 'require_website' THEN m.require_website := kesto.cfg_bool(v, k);
      WHEN 'require_contact' THEN m.require_contact := kesto.cfg_bool(v, k);
      WHEN 'default_assignee_id' THEN
        IF jsonb_typeof(v) = 'null' THEN
          m.default_assignee_id := NULL;
        ELSIF jsonb_typeof(v) = 'string' AND (v #>> '{}') ~* '^[0-9a-f]{8}-([0-9a-f]{4}-){3}[0-9a-f]{12}$' THEN
          m.default_assignee_id := (v #>> '{}')::uuid;
        ELSE
          PERFORM kesto.bad_value(k);
        END IF;
      WHEN 'create_followup_task' THEN m.create_followup_task := kesto.cfg_bool(v, k);
      WHEN 'followup_task_delay_hours' THEN m.followup_task_delay_hours := kesto.cfg_int(v, k, 0, 720, false);
      WHEN 'monthly_budget' THEN m.monthly_budget := kesto.cfg_money(v, k);
      WHEN 'schedule_enabled' THEN m.schedule_enabled := kesto.cfg_bool(v, k);
      WHEN 'schedule_cron' THEN m.schedule_cron := nullif(btrim(coalesce(kesto.cfg_text(v, k, 100, true), '')), '');
      WHEN 'timezone' THEN
        m.timezone := kesto.cfg_text(v, k, 64, false);
        IF NOT EXISTS (SELECT 1 FROM pg_timezone_names WHERE name = m.timezone) THEN PERFORM kesto.bad_value(k); END IF;
      ELSE
        RAISE EXCEPTION 'unknown_config_key' USING DETAIL = k;
    END CASE;
  END LOOP;
  IF m.name IS NULL OR m.name = '' THEN
    RAISE EXCEPTION 'name_required';
  END IF;
  IF m.schedule_cron IS NOT NULL AND kesto.next_run_at(m.schedule_cron, m.timezone, now()) IS NULL THEN
    PERFORM kesto.bad_value('schedule_cron');
  END IF;
  IF m.schedule_enabled AND m.schedule_cron IS NULL THEN
    PERFORM kesto.bad_value('schedule_enabled');
  END IF;
  m.next_run_at := CASE WHEN m.schedule_enabled THEN kesto.next_run_at(m.schedule_cron, m.timezone, now()) END;
  m.paused_at := CASE WHEN m.schedule_enabled THEN NULL ELSE m.paused_at END;
  RETURN m;
END $$;

CALL rivo_meta.finalize();

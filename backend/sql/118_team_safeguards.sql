-- Safeguards of the team functions and of the links a task or an appointment makes:
--   role changes, removals and deactivations take the organization's owner rows first, so two owners
--     acting on each other at the same moment cannot both pass the last-owner check;
--   a rank refusal comes before the last-owner refusal;
--   an invitation needs an address of the form a sign-up accepts, and a new invitation lifts the lock
--     that a deactivation put on the account, so the person can sign in and accept it;
--   failed redemptions of invitation codes are limited per user;
--   a task or an appointment links only companies, contacts and leads the caller may read.

-- The caller's membership (holding `p_key`) after the rows a role change depends on are locked: every
-- active owner of the organization, the caller's and the target's, in the order of their user ids, so
-- that concurrent changes wait for each other instead of deadlocking. The membership is read again
-- afterwards, since a change that went first may have taken the caller's rights.
CREATE FUNCTION team_private.locked_caller(p_key text, p_target uuid) RETURNS public.organization_members
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
  v_caller public.organization_members := team_private.caller_holding(p_key);
  v_now public.organization_members;
BEGIN
  PERFORM 1 FROM public.organization_members
    WHERE organization_id = v_caller.organization_id
      AND ((role_key = 'owner' AND status = 'active') OR user_id = v_caller.user_id OR user_id = p_target)
    ORDER BY user_id
    FOR UPDATE;
  v_now := team_private.caller_holding(p_key);
  IF v_now.organization_id IS DISTINCT FROM v_caller.organization_id THEN
    RAISE EXCEPTION 'invalid_bootstrap';
  END IF;
  RETURN v_now;
END $$;

-- A caller who may not act on the target at all hears that first; the last owner is protected only
-- against those who could otherwise act on them.
CREATE OR REPLACE FUNCTION team_private.require_may_change_member(p_caller public.organization_members,
                                                                  p_target public.organization_members,
                                                                  p_ends_ownership boolean)
RETURNS void LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
BEGIN
  PERFORM team_private.require_rank_over(p_caller, p_target);
  IF p_ends_ownership AND team_private.is_last_owner(p_target) THEN
    RAISE EXCEPTION 'last_owner_protected';
  END IF;
  IF p_target.user_id = auth.uid() THEN
    RAISE EXCEPTION 'self_role_change_denied';
  END IF;
END $$;

CREATE OR REPLACE FUNCTION public.set_org_role(_user_id uuid, _role_key text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_caller public.organization_members := team_private.locked_caller('team.manage_roles', _user_id);
  v_target public.organization_members;
  v_refusal text;
BEGIN
  PERFORM team_private.require_org_admin(v_caller);
  PERFORM team_private.require_known_role(_role_key);
  v_target := team_private.target_membership(v_caller, _user_id);
  PERFORM team_private.require_may_change_member(v_caller, v_target, _role_key <> 'owner');
  v_refusal := team_private.grant_refusal(v_caller.role_key, _role_key, 'only_owner_manages_owner');
  IF v_refusal IS NOT NULL THEN
    RAISE EXCEPTION '%', v_refusal;
  END IF;
  UPDATE public.organization_members SET role_key = _role_key
   WHERE organization_id = v_target.organization_id AND user_id = v_target.user_id;
END $$;

-- Gives the member exactly this role in the workspace (their other roles there end).
CREATE OR REPLACE FUNCTION public.set_workspace_role(_workspace_id uuid, _user_id uuid, _role_key text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_caller public.organization_members := team_private.locked_caller('team.manage_roles', _user_id);
  v_target public.organization_members;
  v_refusal text;
BEGIN
  PERFORM team_private.require_workspace_manager(v_caller, _workspace_id);
  PERFORM team_private.require_known_role(_role_key);
  v_target := team_private.target_membership(v_caller, _user_id);
  IF v_target.status <> 'active' THEN
    RAISE EXCEPTION 'invalid_bootstrap';
  END IF;
  IF v_target.user_id = auth.uid() THEN
    -- Lowering one's own role is fine; nobody raises it above what they hold there already.
    IF team_private.rank_of(_role_key) > (SELECT max(team_private.rank_of(role_key)) FROM public.workspace_members
                                           WHERE workspace_id = _workspace_id AND user_id = v_target.user_id
                                             AND status = 'active') THEN
      RAISE EXCEPTION 'self_escalation_denied';
    END IF;
  ELSE
    PERFORM team_private.require_rank_over(v_caller, v_target);
  END IF;
  v_refusal := team_private.grant_refusal(v_caller.role_key, _role_key, 'only_owner_manages_owner');
  IF v_refusal IS NOT NULL THEN
    RAISE EXCEPTION '%', v_refusal;
  END IF;
  DELETE FROM public.workspace_members WHERE workspace_id = _workspace_id AND user_id = v_target.user_id;
  INSERT INTO public.workspace_members (workspace_id, user_id, role_key, status)
  VALUES (_workspace_id, v_target.user_id, _role_key, 'active');
END $$;

-- Ends the member's access to the workspace: their membership rows there are deleted.
CREATE OR REPLACE FUNCTION public.remove_workspace_member(_workspace_id uuid, _user_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_caller public.organization_members := team_private.locked_caller('team.manage_roles', _user_id);
  v_target public.organization_members;
BEGIN
  PERFORM team_private.require_workspace_manager(v_caller, _workspace_id);
  v_target := team_private.target_membership(v_caller, _user_id);
  IF v_target.user_id <> auth.uid() THEN
    PERFORM team_private.require_rank_over(v_caller, v_target);
  END IF;
  DELETE FROM public.workspace_members WHERE workspace_id = _workspace_id AND user_id = v_target.user_id;
END $$;

-- Ends the member's access to the organization; their rows stay as history. An account that belongs
-- to no other organization is locked as well (its sessions end, it can no longer sign in) until an
-- invitation to its address lifts the lock.
CREATE OR REPLACE FUNCTION public.deactivate_member(_user_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_caller public.organization_members := team_private.locked_caller('team.manage_roles', _user_id);
  v_target public.organization_members;
BEGIN
  PERFORM team_private.require_org_admin(v_caller);
  v_target := team_private.target_membership(v_caller, _user_id);
  PERFORM team_private.require_may_change_member(v_caller, v_target, true);

  UPDATE public.organization_members SET status = 'disabled'
   WHERE organization_id = v_target.organization_id AND user_id = v_target.user_id;
  UPDATE public.workspace_members wm SET status = 'disabled'
    FROM public.workspaces w
   WHERE w.id = wm.workspace_id AND w.organization_id = v_target.organization_id
     AND wm.user_id = v_target.user_id;
  IF NOT EXISTS (SELECT 1 FROM public.organization_members
                  WHERE user_id = v_target.user_id AND status = 'active') THEN
    UPDATE auth.users SET banned = true, updated_at = now() WHERE id = v_target.user_id;
    UPDATE auth.sessions SET ended_at = now() WHERE user_id = v_target.user_id AND ended_at IS NULL;
  END IF;
END $$;

-- The address rule of the sign-up: something before the first "@", something after it including a
-- ".", no blank or control character, at most 254 bytes.
CREATE FUNCTION team_private.plausible_email(p_email text) RETURNS boolean
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
  SELECT coalesce(octet_length(p_email) <= 254 AND p_email ~ '^[^@]+@.*\.' AND p_email !~ '[\x01-\x20\x7f]', false)
$$;

-- Creates an invitation and mails its code. Answers {ok, invitation_id, token, email_sent}, or
-- {ok: false, error: code}. The code is answered only here; afterwards only its hash exists.
CREATE OR REPLACE FUNCTION public.create_invitation(_email text, _org_role_key text, _workspace_roles jsonb DEFAULT '[]',
                                                    _full_name text DEFAULT NULL) RETURNS json
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_caller public.organization_members;
  v_email text := btrim(coalesce(_email, ''));
  v_name text := nullif(btrim(coalesce(_full_name, '')), '');
  v_entries jsonb := coalesce(_workspace_roles, '[]'::jsonb);
  v_entry jsonb;
  v_workspace uuid;
  v_role text;
  v_refusal text;
  v_seen uuid[] := '{}';
  v_invitation uuid;
  v_code text;
  v_org_name text;
  v_expires timestamptz;
  v_link text;
  v_sent boolean;
BEGIN
  IF auth.uid() IS NULL THEN
    RETURN json_build_object('ok', false, 'error', 'not_authenticated');
  END IF;
  v_caller := team_private.caller_membership();
  IF v_caller.user_id IS NULL THEN
    RETURN json_build_object('ok', false, 'error', 'invalid_bootstrap');
  END IF;
  IF NOT public.has_org_permission(v_caller.organization_id, 'team.invite') THEN
    RETURN json_build_object('ok', false, 'error', 'permission_denied');
  END IF;
  IF v_email = '' OR team_private.rank_of(_org_role_key) IS NULL OR jsonb_typeof(v_entries) <> 'array' THEN
    RETURN json_build_object('ok', false, 'error', 'invalid_bootstrap');
  END IF;
  -- Nobody could sign up with any other address, so such an invitation could never be accepted.
  IF NOT team_private.plausible_email(v_email) THEN
    RETURN json_build_object('ok', false, 'error', 'invalid_email_address');
  END IF;
  v_refusal := team_private.grant_refusal(v_caller.role_key, _org_role_key, 'only_owner_invites_owner');
  IF v_refusal IS NOT NULL THEN
    RETURN json_build_object('ok', false, 'error', v_refusal);
  END IF;

  FOR v_entry IN SELECT value FROM jsonb_array_elements(v_entries) LOOP
    IF jsonb_typeof(v_entry) <> 'object' OR jsonb_typeof(v_entry -> 'workspace_id') <> 'string'
       OR (v_entry ->> 'workspace_id') !~* '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$'
       OR team_private.rank_of(v_entry ->> 'role_key') IS NULL THEN
      RETURN json_build_object('ok', false, 'error', 'invalid_bootstrap');
    END IF;
    v_workspace := (v_entry ->> 'workspace_id')::uuid;
    IF NOT EXISTS (SELECT 1 FROM public.workspaces
                    WHERE id = v_workspace AND organization_id = v_caller.organization_id)
       OR NOT public.has_permission(v_workspace, 'team.invite') THEN
      RETURN json_build_object('ok', false, 'error', 'not_allowed_to_manage_workspace_members');
    END IF;
    v_refusal := team_private.grant_refusal(v_caller.role_key, v_entry ->> 'role_key', 'only_owner_invites_owner');
    IF v_refusal IS NOT NULL THEN
      RETURN json_build_object('ok', false, 'error', v_refusal);
    END IF;
  END LOOP;

  INSERT INTO public.invitations (organization_id, email, full_name, role_key, invited_by)
  VALUES (v_caller.organization_id, v_email, v_name, _org_role_key, auth.uid())
  RETURNING id, expires_at INTO v_invitation, v_expires;
  FOR v_entry IN SELECT value FROM jsonb_array_elements(v_entries) LOOP
    v_workspace := (v_entry ->> 'workspace_id')::uuid;
    CONTINUE WHEN v_workspace = ANY (v_seen);
    INSERT INTO public.invitation_workspaces (invitation_id, workspace_id, role_key, position)
    VALUES (v_invitation, v_workspace, v_entry ->> 'role_key', cardinality(v_seen));
    v_seen := v_seen || v_workspace;
  END LOOP;
  UPDATE public.invitations SET workspace_id = v_seen[1] WHERE id = v_invitation;

  v_code := team_private.new_code();
  INSERT INTO team_private.invitation_codes (invitation_id, token_hash) VALUES (v_invitation, team_private.code_hash(v_code));

  -- An account locked by a deactivation is invited back: it may sign in again to accept (it reads
  -- nothing of any organization until it has).
  UPDATE auth.users SET banned = false, updated_at = now() WHERE lower(email) = lower(v_email) AND banned;

  SELECT name INTO v_org_name FROM public.organizations WHERE id = v_caller.organization_id;
  v_link := 'belura://invite?token=' || v_code;
  v_sent := outbox.send(
    v_email,
    'Einladung zu RIVO – ' || v_org_name,
    'invitation',
    v_link,
    concat_ws(E'\n',
      CASE WHEN v_name IS NULL THEN 'Hallo,' ELSE 'Hallo ' || v_name || ',' END,
      '',
      'du wurdest zu RIVO von ' || v_org_name || ' eingeladen.',
      '',
      'Öffne RIVO, wähle auf der Anmeldeseite „Ich habe eine Einladung“ und gib diesen Code ein:',
      '',
      v_code,
      '',
      'Ist RIVO schon installiert, reicht ein Klick auf diesen Link:',
      v_link,
      '',
      'Die Einladung gilt bis ' || to_char(v_expires AT TIME ZONE 'Europe/Berlin', 'FMDD.FMMM.YYYY') || '.'));

  RETURN json_build_object('ok', true, 'invitation_id', v_invitation, 'token', v_code, 'email_sent', v_sent);
END $$;

-- Failed redemptions per user in the current window (an hour from its first failure).
CREATE TABLE team_private.invitation_attempts (
  user_id uuid PRIMARY KEY REFERENCES auth.users ON DELETE CASCADE,
  window_start timestamptz NOT NULL,
  failures integer NOT NULL
);
GRANT SELECT, INSERT, UPDATE ON team_private.invitation_attempts TO rivo_definer;

-- Redeems an invitation code for the signed-in user. The address it must match is the account's own,
-- never one from the request; a code meant for another address answers exactly like an unknown code,
-- whatever its state. Answers {ok} or {ok: false, error: code}. After 10 failed attempts within an
-- hour the user's attempts are refused (429 over_request_rate_limit) until the hour is over; parallel
-- attempts of one user wait for each other, so each counts.
CREATE OR REPLACE FUNCTION public.accept_invitation(_token text) RETURNS json
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  c_failures_per_window constant integer := 10;
  c_window constant interval := interval '1 hour';
  v_uid uuid := auth.uid();
  v_email text;
  v_failures integer;
  v_inv public.invitations%ROWTYPE;
  v_refusal text;
BEGIN
  IF v_uid IS NULL THEN
    RETURN json_build_object('ok', false, 'error', 'not_authenticated');
  END IF;
  INSERT INTO team_private.invitation_attempts AS a (user_id, window_start, failures)
  VALUES (v_uid, now(), 0)
  ON CONFLICT (user_id) DO UPDATE
    SET window_start = CASE WHEN a.window_start <= now() - c_window THEN now() ELSE a.window_start END,
        failures = CASE WHEN a.window_start <= now() - c_window THEN 0 ELSE a.failures END
  RETURNING failures INTO v_failures;
  IF v_failures >= c_failures_per_window THEN
    RAISE EXCEPTION 'over_request_rate_limit' USING ERRCODE = 'PT429';
  END IF;

  SELECT email INTO v_email FROM auth.users WHERE id = v_uid;
  SELECT i.* INTO v_inv FROM public.invitations i
    JOIN team_private.invitation_codes c ON c.invitation_id = i.id
   WHERE c.token_hash = team_private.code_hash(_token)
   FOR UPDATE OF i;
  v_refusal := CASE
    WHEN NOT FOUND OR v_email IS NULL OR lower(v_email) <> lower(btrim(v_inv.email)) THEN 'invitation_not_found'
    WHEN v_inv.status = 'accepted' THEN 'invitation_accepted'
    WHEN v_inv.status = 'revoked' THEN 'invitation_revoked'
    WHEN v_inv.expires_at <= now() THEN 'invitation_expired'
  END;
  IF v_refusal IS NOT NULL THEN
    UPDATE team_private.invitation_attempts SET failures = failures + 1 WHERE user_id = v_uid;
    RETURN json_build_object('ok', false, 'error', v_refusal);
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

-- Creates a task and returns its id. Without a priority it is MEDIUM, without an owner the caller.
-- A linked company or lead must be one of the workspace that the caller may read; any other id
-- answers as an unknown one.
CREATE OR REPLACE FUNCTION public.create_task(p_workspace_id uuid, p_title text, p_description text DEFAULT NULL,
                                              p_due_at timestamptz DEFAULT NULL, p_priority text DEFAULT NULL,
                                              p_company_id uuid DEFAULT NULL, p_lead_id uuid DEFAULT NULL,
                                              p_primary_owner_id uuid DEFAULT NULL) RETURNS uuid
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_uid uuid := auth.uid();
  v_owner uuid := coalesce(p_primary_owner_id, auth.uid());
  v_priority text := coalesce(upper(btrim(p_priority)), 'MEDIUM');
  v_company uuid := p_company_id;
  v_reads_crm boolean;
  v_id uuid;
BEGIN
  IF v_uid IS NULL THEN
    RAISE EXCEPTION 'not_authenticated';
  END IF;
  IF p_workspace_id IS NULL OR NOT public.has_permission(p_workspace_id, 'tasks.write') THEN
    RAISE EXCEPTION 'permission_denied';
  END IF;
  IF coalesce(btrim(p_title), '') = '' THEN
    RAISE EXCEPTION 'title_required';
  END IF;
  IF v_priority NOT IN ('LOW', 'MEDIUM', 'HIGH', 'URGENT') THEN
    RAISE EXCEPTION 'invalid_priority';
  END IF;
  v_reads_crm := public.has_permission(p_workspace_id, 'crm.read');
  IF p_company_id IS NOT NULL AND NOT (v_reads_crm AND EXISTS (
       SELECT 1 FROM public.companies WHERE id = p_company_id AND workspace_id = p_workspace_id)) THEN
    RAISE EXCEPTION 'company_workspace_mismatch';
  END IF;
  IF p_lead_id IS NOT NULL THEN
    SELECT coalesce(v_company, company_id) INTO v_company FROM public.leads
     WHERE id = p_lead_id AND workspace_id = p_workspace_id AND v_reads_crm;
    IF NOT FOUND THEN
      RAISE EXCEPTION 'lead_workspace_mismatch';
    END IF;
  END IF;
  PERFORM public.check_task_owner(p_workspace_id, v_owner);

  INSERT INTO public.tasks (workspace_id, title, description, due_at, priority, company_id, lead_id,
                            primary_owner_id, created_by)
  VALUES (p_workspace_id, btrim(p_title), nullif(btrim(p_description), ''), p_due_at, v_priority, v_company,
          p_lead_id, v_owner, v_uid)
  RETURNING id INTO v_id;
  RETURN v_id;
END $$;

-- Creates an event and returns its id. Company, contact and lead must belong to the same workspace
-- and be readable by the caller (any other id answers as an unknown one); a lead without a company
-- given brings its own company along.
CREATE OR REPLACE FUNCTION public.create_calendar_event(p_workspace_id uuid, p_title text, p_start_at timestamptz,
                                                        p_end_at timestamptz, p_description text DEFAULT NULL,
                                                        p_location text DEFAULT NULL, p_meeting_url text DEFAULT NULL,
                                                        p_company_id uuid DEFAULT NULL, p_contact_id uuid DEFAULT NULL,
                                                        p_lead_id uuid DEFAULT NULL) RETURNS uuid
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_uid uuid := auth.uid();
  v_company uuid := p_company_id;
  v_reads_crm boolean;
  v_id uuid;
BEGIN
  IF v_uid IS NULL THEN
    RAISE EXCEPTION 'not_authenticated';
  END IF;
  IF p_workspace_id IS NULL OR NOT public.has_permission(p_workspace_id, 'calendar.write') THEN
    RAISE EXCEPTION 'permission_denied';
  END IF;
  IF coalesce(btrim(p_title), '') = '' THEN
    RAISE EXCEPTION 'title_required';
  END IF;
  PERFORM public.check_calendar_time_range(p_start_at, p_end_at);
  v_reads_crm := public.has_permission(p_workspace_id, 'crm.read');
  IF p_company_id IS NOT NULL AND NOT (v_reads_crm AND EXISTS (
       SELECT 1 FROM public.companies WHERE id = p_company_id AND workspace_id = p_workspace_id)) THEN
    RAISE EXCEPTION 'company_workspace_mismatch';
  END IF;
  IF p_contact_id IS NOT NULL AND NOT (v_reads_crm AND EXISTS (
       SELECT 1 FROM public.contacts WHERE id = p_contact_id AND workspace_id = p_workspace_id)) THEN
    RAISE EXCEPTION 'contact_workspace_mismatch';
  END IF;
  IF p_lead_id IS NOT NULL THEN
    SELECT coalesce(v_company, company_id) INTO v_company FROM public.leads
     WHERE id = p_lead_id AND workspace_id = p_workspace_id AND v_reads_crm;
    IF NOT FOUND THEN
      RAISE EXCEPTION 'lead_workspace_mismatch';
    END IF;
  END IF;

  INSERT INTO public.calendar_events (workspace_id, title, description, start_at, end_at, location, meeting_url,
                                      company_id, contact_id, lead_id, created_by)
  VALUES (p_workspace_id, btrim(p_title), nullif(btrim(p_description), ''), p_start_at, p_end_at,
          nullif(btrim(p_location), ''), nullif(btrim(p_meeting_url), ''), v_company, p_contact_id, p_lead_id, v_uid)
  RETURNING id INTO v_id;
  RETURN v_id;
END $$;

CALL rivo_meta.finalize();

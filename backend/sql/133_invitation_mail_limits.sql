-- Invitation mails are limited as account mails are: per address and per organization within an
-- hour (team_private.invitation_mail_limits; 3 to one address, 100 from one organization), so
-- that an admin cannot flood an address or send mail in bulk through the invitations.
CREATE TABLE team_private.invitation_mail_limits (
  only_row boolean PRIMARY KEY DEFAULT true CHECK (only_row),
  per_address_per_hour integer NOT NULL DEFAULT 3 CHECK (per_address_per_hour >= 0),
  per_organization_per_hour integer NOT NULL DEFAULT 100 CHECK (per_organization_per_hour >= 0)
);
INSERT INTO team_private.invitation_mail_limits DEFAULT VALUES;

CREATE TABLE team_private.invitation_mails (
  organization_id uuid NOT NULL REFERENCES public.organizations ON DELETE CASCADE,
  email text NOT NULL,
  sent_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX invitation_mails_organization_idx ON team_private.invitation_mails (organization_id, sent_at);
CREATE INDEX invitation_mails_email_idx ON team_private.invitation_mails (email, sent_at);
GRANT SELECT ON team_private.invitation_mail_limits TO rivo_definer;
GRANT SELECT, INSERT, DELETE ON team_private.invitation_mails TO rivo_definer;

-- Whether one more invitation mail of the organization to the address stays within the limits.
-- Invitations of one organization wait here for each other until they commit, so parallel ones
-- each count.
CREATE FUNCTION team_private.invitation_mail_allowed(p_organization_id uuid, p_email text) RETURNS boolean
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
  v_limits team_private.invitation_mail_limits;
BEGIN
  SELECT * INTO v_limits FROM team_private.invitation_mail_limits;
  PERFORM pg_advisory_xact_lock(hashtextextended('team.invitation_mails:' || p_organization_id::text, 0));
  DELETE FROM team_private.invitation_mails WHERE sent_at < now() - interval '1 hour';
  RETURN (SELECT count(*) FROM team_private.invitation_mails WHERE organization_id = p_organization_id)
           < v_limits.per_organization_per_hour
     AND (SELECT count(*) FROM team_private.invitation_mails WHERE email = lower(p_email))
           < v_limits.per_address_per_hour;
END $$;
ALTER FUNCTION team_private.invitation_mail_allowed(uuid, text) OWNER TO rivo_definer;
REVOKE ALL ON FUNCTION team_private.invitation_mail_allowed(uuid, text) FROM PUBLIC;

-- Creates an invitation and mails its code, within the limits of invitation mails (above: beyond
-- them the invitation is made all the same, without a mail, and email_sent is false, so the
-- inviter passes the code on). Answers {ok, invitation_id, token, email_sent}, or {ok: false,
-- error: code}. The code is answered only here; afterwards only its hash exists.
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
  v_sent boolean := false;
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
  IF team_private.invitation_mail_allowed(v_caller.organization_id, v_email) THEN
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
    IF v_sent THEN
      INSERT INTO team_private.invitation_mails (organization_id, email) VALUES (v_caller.organization_id, lower(v_email));
    END IF;
  END IF;

  RETURN json_build_object('ok', true, 'invitation_id', v_invitation, 'token', v_code, 'email_sent', v_sent);
END $$;

CALL rivo_meta.finalize();

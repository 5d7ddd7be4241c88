-- Invitations into several workspaces at once, their codes kept apart from everything the gateway
-- exposes, the owner role, and creating, revoking and redeeming invitations.

-- The owner of an organization: every right, and the rank above all others.
INSERT INTO public.roles (key, label, rank) VALUES ('owner', 'Inhaber', 1000) ON CONFLICT (key) DO NOTHING;
INSERT INTO public.role_permissions (role_key, permission_key)
SELECT 'owner', key FROM public.permissions ON CONFLICT DO NOTHING;

-- Codes are stored only as the SHA-256 of the code the invitee receives, in a schema the gateway
-- does not expose, so no read of invitations can carry them.
CREATE SCHEMA team_private;
REVOKE ALL ON SCHEMA team_private FROM PUBLIC;
GRANT USAGE ON SCHEMA team_private TO rivo_definer;

CREATE TABLE team_private.invitation_codes (
  invitation_id uuid PRIMARY KEY REFERENCES public.invitations ON DELETE CASCADE,
  token_hash text NOT NULL UNIQUE
);
GRANT SELECT, INSERT ON team_private.invitation_codes TO rivo_definer;
INSERT INTO team_private.invitation_codes (invitation_id, token_hash)
SELECT id, token_hash FROM public.invitations;
ALTER TABLE public.invitations DROP COLUMN token_hash;

CREATE FUNCTION team_private.code_hash(p_code text) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
  SELECT encode(sha256(convert_to(btrim(coalesce(p_code, '')), 'UTF8')), 'hex')
$$;

-- A fresh code: 20 characters of an alphabet without look-alikes (100 random bits), in groups of five.
CREATE FUNCTION team_private.new_code() RETURNS text
LANGUAGE plpgsql VOLATILE SET search_path = pg_catalog AS $$
DECLARE
  alphabet constant text := 'ABCDEFGHJKLMNPQRSTUVWXYZ23456789';
  v_bytes bytea := '';
  v_uuid bytea;
  v_out text := '';
BEGIN
  -- A version-4 UUID carries random bytes everywhere but in bytes 6 and 8.
  WHILE length(v_bytes) < 20 LOOP
    v_uuid := uuid_send(gen_random_uuid());
    v_bytes := v_bytes || substring(v_uuid FROM 1 FOR 6) || substring(v_uuid FROM 10 FOR 7);
  END LOOP;
  FOR i IN 0..19 LOOP
    IF i > 0 AND i % 5 = 0 THEN
      v_out := v_out || '-';
    END IF;
    v_out := v_out || substr(alphabet, get_byte(v_bytes, i) % 32 + 1, 1);
  END LOOP;
  RETURN v_out;
END $$;

ALTER TABLE public.invitations ADD COLUMN full_name text;

-- The workspaces an invitation grants, with the role in each, in the order the inviter chose them.
-- (invitations.workspace_id keeps the first of them for older readers.)
CREATE TABLE public.invitation_workspaces (
  invitation_id uuid NOT NULL REFERENCES public.invitations ON DELETE CASCADE,
  workspace_id uuid NOT NULL REFERENCES public.workspaces ON DELETE CASCADE,
  role_key text NOT NULL REFERENCES public.roles,
  position integer NOT NULL,
  PRIMARY KEY (invitation_id, workspace_id)
);
INSERT INTO public.invitation_workspaces (invitation_id, workspace_id, role_key, position)
SELECT id, workspace_id, role_key, 0 FROM public.invitations WHERE workspace_id IS NOT NULL;
CREATE POLICY inviters ON public.invitation_workspaces FOR SELECT TO authenticated
  USING (EXISTS (SELECT 1 FROM public.invitations i WHERE i.id = invitation_id));

-- Pending invitations of an organization, newest first, as the team screen reads them.
CREATE INDEX invitations_org_status_idx ON public.invitations (organization_id, status, created_at DESC);

-- The caller's organization membership: the first active one, as the session's bootstrap picks it.
CREATE FUNCTION team_private.caller_membership() RETURNS public.organization_members
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT * FROM public.organization_members
   WHERE user_id = auth.uid() AND status = 'active'
   ORDER BY created_at, organization_id LIMIT 1
$$;

-- The caller's membership once they hold `p_key` in some workspace of their organization.
CREATE FUNCTION team_private.caller_holding(p_key text) RETURNS public.organization_members
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
  v_caller public.organization_members;
BEGIN
  IF auth.uid() IS NULL THEN
    RAISE EXCEPTION 'not_authenticated';
  END IF;
  v_caller := team_private.caller_membership();
  IF v_caller.user_id IS NULL THEN
    RAISE EXCEPTION 'invalid_bootstrap';
  END IF;
  IF NOT public.has_org_permission(v_caller.organization_id, p_key) THEN
    RAISE EXCEPTION 'permission_denied';
  END IF;
  RETURN v_caller;
END $$;

CREATE FUNCTION team_private.rank_of(p_role_key text) RETURNS integer
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT rank FROM public.roles WHERE key = p_role_key
$$;

-- Why the caller may not hand out `p_role_key`, or null when they may: only an owner gives owner
-- rights (or any role ranked above their own), and a role at admin level needs an owner or admin.
CREATE FUNCTION team_private.grant_refusal(p_caller_role text, p_role_key text, p_owner_code text) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT CASE
    WHEN p_caller_role = 'owner' THEN NULL
    WHEN p_role_key = 'owner' THEN p_owner_code
    WHEN team_private.rank_of(p_role_key) > team_private.rank_of(p_caller_role)
      THEN CASE WHEN p_caller_role = 'admin' THEN p_owner_code ELSE 'not_org_admin' END
    ELSE NULL
  END
$$;

-- Creates an invitation and mails its code. Answers {ok, invitation_id, token, email_sent}, or
-- {ok: false, error: code}. The code is answered only here; afterwards only its hash exists.
CREATE FUNCTION public.create_invitation(_email text, _org_role_key text, _workspace_roles jsonb DEFAULT '[]',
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

-- Makes a pending invitation of the caller's organization unusable.
CREATE FUNCTION public.revoke_invitation(_invitation_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_caller public.organization_members := team_private.caller_holding('team.invite');
BEGIN
  -- An invitation of another organization reads like one that does not exist.
  UPDATE public.invitations SET status = 'revoked'
   WHERE id = _invitation_id AND organization_id = v_caller.organization_id AND status = 'pending';
  IF NOT FOUND THEN
    RAISE EXCEPTION 'invalid_bootstrap';
  END IF;
END $$;

-- Redeems an invitation code for the signed-in user. The address it must match is the account's own,
-- never one from the request. Answers {ok} or {ok: false, error: code}.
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
  SELECT i.* INTO v_inv FROM public.invitations i
    JOIN team_private.invitation_codes c ON c.invitation_id = i.id
   WHERE c.token_hash = team_private.code_hash(_token)
   FOR UPDATE OF i;
  IF NOT FOUND THEN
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
  SELECT email INTO v_email FROM auth.users WHERE id = v_uid;
  IF v_email IS NULL OR lower(v_email) <> lower(btrim(v_inv.email)) THEN
    RETURN json_build_object('ok', false, 'error', 'email_mismatch');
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

CALL rivo_meta.finalize();

-- Profiles, organizations, workspaces, roles and permissions: the session's bootstrap data.
CREATE TABLE public.profiles (
  id uuid PRIMARY KEY REFERENCES auth.users ON DELETE CASCADE,
  email text,
  full_name text,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now()
);

CREATE TABLE public.organizations (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  name text NOT NULL,
  created_at timestamptz NOT NULL DEFAULT now()
);

CREATE TABLE public.roles (
  key text PRIMARY KEY,
  label text NOT NULL,
  rank integer NOT NULL
);

CREATE TABLE public.permissions (
  key text PRIMARY KEY,
  description text NOT NULL DEFAULT ''
);

CREATE TABLE public.role_permissions (
  role_key text NOT NULL REFERENCES public.roles ON DELETE CASCADE,
  permission_key text NOT NULL REFERENCES public.permissions ON DELETE CASCADE,
  PRIMARY KEY (role_key, permission_key)
);

CREATE TABLE public.organization_members (
  organization_id uuid NOT NULL REFERENCES public.organizations ON DELETE CASCADE,
  user_id uuid NOT NULL REFERENCES public.profiles ON DELETE CASCADE,
  role_key text NOT NULL REFERENCES public.roles,
  status text NOT NULL DEFAULT 'active' CHECK (status IN ('active', 'invited', 'disabled')),
  created_at timestamptz NOT NULL DEFAULT now(),
  PRIMARY KEY (organization_id, user_id)
);
CREATE INDEX organization_members_user_idx ON public.organization_members (user_id);

CREATE TABLE public.workspaces (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  organization_id uuid NOT NULL REFERENCES public.organizations ON DELETE CASCADE,
  name text NOT NULL,
  color text CHECK (color ~ '^#[0-9A-Fa-f]{6}$'),
  is_active boolean NOT NULL DEFAULT true,
  created_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX workspaces_organization_idx ON public.workspaces (organization_id);

-- One row per role a user holds in a workspace.
CREATE TABLE public.workspace_members (
  workspace_id uuid NOT NULL REFERENCES public.workspaces ON DELETE CASCADE,
  user_id uuid NOT NULL REFERENCES public.profiles ON DELETE CASCADE,
  role_key text NOT NULL REFERENCES public.roles,
  status text NOT NULL DEFAULT 'active' CHECK (status IN ('active', 'invited', 'disabled')),
  created_at timestamptz NOT NULL DEFAULT now(),
  PRIMARY KEY (workspace_id, user_id, role_key)
);
CREATE INDEX workspace_members_user_idx ON public.workspace_members (user_id);

CREATE TABLE public.invitations (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  organization_id uuid NOT NULL REFERENCES public.organizations ON DELETE CASCADE,
  workspace_id uuid REFERENCES public.workspaces ON DELETE CASCADE,
  email text NOT NULL,
  role_key text NOT NULL REFERENCES public.roles,
  token_hash text NOT NULL UNIQUE,  -- SHA-256 of the code the invitee receives
  status text NOT NULL DEFAULT 'pending' CHECK (status IN ('pending', 'accepted', 'revoked')),
  expires_at timestamptz NOT NULL DEFAULT now() + interval '14 days',
  invited_by uuid REFERENCES public.profiles ON DELETE SET NULL,
  accepted_by uuid REFERENCES public.profiles ON DELETE SET NULL,
  accepted_at timestamptz,
  created_at timestamptz NOT NULL DEFAULT now()
);

CREATE TABLE public.push_tokens (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  user_id uuid NOT NULL REFERENCES public.profiles ON DELETE CASCADE,
  token text NOT NULL UNIQUE,
  platform text NOT NULL DEFAULT 'unknown',
  created_at timestamptz NOT NULL DEFAULT now()
);

-- Access helpers. SECURITY DEFINER so that policies can use them without recursing into each other's
-- row-level security; each answers only for the caller (auth.uid()).
CREATE FUNCTION public.is_org_member(p_organization_id uuid) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
  SELECT EXISTS (SELECT 1 FROM public.organization_members
                 WHERE organization_id = p_organization_id AND user_id = auth.uid() AND status = 'active')
$$;

CREATE FUNCTION public.is_workspace_member(p_workspace_id uuid) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
  SELECT EXISTS (SELECT 1 FROM public.workspace_members wm
                 JOIN public.workspaces w ON w.id = wm.workspace_id
                 JOIN public.organization_members om ON om.organization_id = w.organization_id
                   AND om.user_id = wm.user_id AND om.status = 'active'
                 WHERE wm.workspace_id = p_workspace_id AND wm.user_id = auth.uid() AND wm.status = 'active')
$$;

-- Whether the caller's active roles in the workspace grant the permission key.
CREATE FUNCTION public.has_permission(p_workspace_id uuid, p_key text) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
  SELECT EXISTS (SELECT 1 FROM public.workspace_members wm
                 JOIN public.role_permissions rp ON rp.role_key = wm.role_key
                 JOIN public.workspaces w ON w.id = wm.workspace_id
                 JOIN public.organization_members om ON om.organization_id = w.organization_id
                   AND om.user_id = wm.user_id AND om.status = 'active'
                 WHERE wm.workspace_id = p_workspace_id AND wm.user_id = auth.uid() AND wm.status = 'active'
                   AND rp.permission_key = p_key)
$$;

-- Whether some workspace of the organization grants the caller the key.
CREATE FUNCTION public.has_org_permission(p_organization_id uuid, p_key text) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
  SELECT EXISTS (SELECT 1 FROM public.workspaces w
                 WHERE w.organization_id = p_organization_id AND public.has_permission(w.id, p_key))
$$;

-- Whether the caller and the given user are active members of one organization.
CREATE FUNCTION public.shares_organization(p_user_id uuid) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
  SELECT EXISTS (SELECT 1 FROM public.organization_members mine
                 JOIN public.organization_members theirs ON theirs.organization_id = mine.organization_id
                 WHERE mine.user_id = auth.uid() AND mine.status = 'active'
                   AND theirs.user_id = p_user_id AND theirs.status = 'active')
$$;

CREATE POLICY own_or_colleague ON public.profiles FOR SELECT TO authenticated
  USING (id = auth.uid() OR public.shares_organization(id));
CREATE POLICY member ON public.organizations FOR SELECT TO authenticated
  USING (public.is_org_member(id));
CREATE POLICY own_or_same_org ON public.organization_members FOR SELECT TO authenticated
  USING (user_id = auth.uid() OR public.is_org_member(organization_id));
CREATE POLICY org_member ON public.workspaces FOR SELECT TO authenticated
  USING (public.is_org_member(organization_id));
CREATE POLICY own_or_same_workspace ON public.workspace_members FOR SELECT TO authenticated
  USING (user_id = auth.uid() OR public.is_workspace_member(workspace_id));
CREATE POLICY everyone ON public.roles FOR SELECT TO authenticated USING (true);
CREATE POLICY everyone ON public.permissions FOR SELECT TO authenticated USING (true);
CREATE POLICY everyone ON public.role_permissions FOR SELECT TO authenticated USING (true);
CREATE POLICY inviters ON public.invitations FOR SELECT TO authenticated
  USING (public.has_org_permission(organization_id, 'team.invite'));
CREATE POLICY own ON public.push_tokens FOR SELECT TO authenticated USING (user_id = auth.uid());

-- Every new account gets its profile row in the same transaction.
CREATE FUNCTION auth.create_profile() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
  INSERT INTO public.profiles (id, email, full_name)
  VALUES (NEW.id, NEW.email, nullif(btrim(NEW.raw_user_meta_data ->> 'full_name'), ''));
  RETURN NEW;
END $$;
CREATE TRIGGER create_profile AFTER INSERT ON auth.users FOR EACH ROW EXECUTE FUNCTION auth.create_profile();

-- Redeems an invitation code for the signed-in user. The address it must match is the account's own,
-- never one from the request. Answers {ok} or {ok: false, error: code}.
CREATE FUNCTION public.accept_invitation(_token text) RETURNS json
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_uid uuid := auth.uid();
  v_email text;
  v_inv public.invitations%ROWTYPE;
BEGIN
  IF v_uid IS NULL THEN
    RETURN json_build_object('ok', false, 'error', 'not_authenticated');
  END IF;
  SELECT * INTO v_inv FROM public.invitations
   WHERE token_hash = encode(sha256(convert_to(btrim(coalesce(_token, '')), 'UTF8')), 'hex')
   FOR UPDATE;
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

  INSERT INTO public.organization_members (organization_id, user_id, role_key, status)
  VALUES (v_inv.organization_id, v_uid, v_inv.role_key, 'active')
  ON CONFLICT (organization_id, user_id) DO UPDATE SET status = 'active';
  IF v_inv.workspace_id IS NOT NULL THEN
    INSERT INTO public.workspace_members (workspace_id, user_id, role_key, status)
    VALUES (v_inv.workspace_id, v_uid, v_inv.role_key, 'active')
    ON CONFLICT (workspace_id, user_id, role_key) DO UPDATE SET status = 'active';
  END IF;
  UPDATE public.invitations SET status = 'accepted', accepted_by = v_uid, accepted_at = now()
   WHERE id = v_inv.id;
  RETURN json_build_object('ok', true, 'organization_id', v_inv.organization_id,
                           'workspace_id', v_inv.workspace_id);
END $$;

-- Forgets this device's push token for the signed-in user.
CREATE FUNCTION public.unregister_push_token(p_token text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
  IF auth.uid() IS NULL THEN
    RAISE EXCEPTION 'not_authenticated' USING ERRCODE = 'P0001';
  END IF;
  DELETE FROM public.push_tokens WHERE token = p_token AND user_id = auth.uid();
END $$;

INSERT INTO public.permissions (key, description) VALUES
  ('calendar.read', 'Kalender ansehen'),
  ('calendar.write', 'Termine anlegen und bearbeiten'),
  ('tasks.read', 'Aufgaben ansehen'),
  ('tasks.write', 'Aufgaben anlegen und bearbeiten'),
  ('tasks.assign', 'Aufgaben zuweisen'),
  ('crm.read', 'CRM ansehen'),
  ('crm.write', 'Firmen, Kontakte und Leads bearbeiten'),
  ('crm.assign', 'Leads zuweisen'),
  ('settings.manage', 'Einstellungen und Integrationen verwalten'),
  ('team.read', 'Team ansehen'),
  ('team.invite', 'Mitglieder einladen'),
  ('team.manage_roles', 'Rollen und Mitglieder verwalten'),
  ('kesto.read', 'KESTO ansehen'),
  ('kesto.manage', 'KESTO verwalten'),
  ('email.read', 'Konversationen lesen'),
  ('email.send', 'E-Mails senden');

INSERT INTO public.roles (key, label, rank) VALUES
  ('admin', 'Administrator', 100),
  ('manager', 'Vertriebsleitung', 50),
  ('sales', 'Vertrieb', 20),
  ('assistant', 'Assistenz', 10);

INSERT INTO public.role_permissions (role_key, permission_key)
SELECT 'admin', key FROM public.permissions;
INSERT INTO public.role_permissions (role_key, permission_key)
SELECT 'manager', key FROM public.permissions WHERE key NOT IN ('settings.manage', 'team.manage_roles');
INSERT INTO public.role_permissions (role_key, permission_key)
SELECT 'sales', key FROM public.permissions
 WHERE key IN ('calendar.read', 'calendar.write', 'tasks.read', 'tasks.write', 'crm.read', 'crm.write',
               'team.read', 'email.read', 'email.send', 'kesto.read');
INSERT INTO public.role_permissions (role_key, permission_key)
SELECT 'assistant', key FROM public.permissions
 WHERE key IN ('calendar.read', 'calendar.write', 'tasks.read', 'tasks.write');

CALL rivo_meta.finalize();

-- Connections of an organization to outside accounts (Google, Microsoft). They are set up outside
-- the application; the page lists them and administrators disconnect them. The table holds only what
-- the page shows. Access and refresh tokens live in integrations_private, which no REST read reaches.
CREATE TABLE public.integration_connections (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  organization_id uuid NOT NULL REFERENCES public.organizations ON DELETE CASCADE,
  provider text NOT NULL CHECK (provider <> ''),
  integration_type text,
  status text NOT NULL CHECK (status <> ''),
  external_email text,
  last_error_code text,
  connected_at timestamptz NOT NULL DEFAULT now(),
  deleted_at timestamptz
);
CREATE INDEX integration_connections_org_idx
  ON public.integration_connections (organization_id, connected_at DESC) WHERE deleted_at IS NULL;

-- Every active member of the organization sees its connections; only settings.manage disconnects.
CREATE POLICY org_member ON public.integration_connections FOR SELECT TO authenticated
  USING (public.is_org_member(organization_id));

CREATE SCHEMA integrations_private AUTHORIZATION rivo_owner;
GRANT USAGE ON SCHEMA integrations_private TO rivo_definer;

CREATE TABLE integrations_private.connection_tokens (
  connection_id uuid PRIMARY KEY REFERENCES public.integration_connections ON DELETE CASCADE,
  access_token text,
  refresh_token text,
  expires_at timestamptz
);
GRANT SELECT, INSERT, UPDATE, DELETE ON integrations_private.connection_tokens TO rivo_definer;

-- Ends a connection: its tokens are deleted at once, the row leaves the list (soft delete) and no
-- more data is fetched through it; what was synchronised before stays.
-- Errors: not_authenticated, integration_not_found (also another organization's connection, or one
-- already disconnected), permission_denied (no settings.manage in the organization).
CREATE FUNCTION public.disconnect_integration(p_connection_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_uid uuid := auth.uid();
  v_org uuid;
BEGIN
  IF v_uid IS NULL THEN
    RAISE EXCEPTION 'not_authenticated';
  END IF;
  SELECT organization_id INTO v_org FROM public.integration_connections
   WHERE id = p_connection_id AND deleted_at IS NULL
     FOR UPDATE;
  IF v_org IS NULL OR NOT public.is_org_member(v_org) THEN
    RAISE EXCEPTION 'integration_not_found';
  END IF;
  IF NOT public.has_org_permission(v_org, 'settings.manage') THEN
    RAISE EXCEPTION 'permission_denied';
  END IF;
  DELETE FROM integrations_private.connection_tokens WHERE connection_id = p_connection_id;
  UPDATE public.integration_connections
     SET status = 'disconnected', deleted_at = now()
   WHERE id = p_connection_id;
END $$;

CALL rivo_meta.finalize();

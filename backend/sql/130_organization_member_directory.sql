-- The gateway keeps the last of its connections for members of an organization. It decides that
-- from the head of each request, without a query, so it holds the user ids of the active
-- organization members in memory: read through this function, and read again when a membership
-- changes (NOTIFY rivo_members).
CREATE FUNCTION rivo_meta.organization_member_ids() RETURNS SETOF uuid
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
  SELECT DISTINCT user_id FROM public.organization_members WHERE status = 'active'
$$;
ALTER FUNCTION rivo_meta.organization_member_ids() OWNER TO rivo_definer;
REVOKE ALL ON FUNCTION rivo_meta.organization_member_ids() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION rivo_meta.organization_member_ids() TO authenticator;

CREATE FUNCTION rivo_meta.notify_members_changed() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
BEGIN
  PERFORM pg_notify('rivo_members', '');
  RETURN NULL;
END $$;
GRANT EXECUTE ON FUNCTION rivo_meta.notify_members_changed() TO authenticated, rivo_definer;

CREATE TRIGGER organization_members_changed
  AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON public.organization_members
  FOR EACH STATEMENT EXECUTE FUNCTION rivo_meta.notify_members_changed();

CALL rivo_meta.finalize();

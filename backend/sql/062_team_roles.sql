-- Changing a member's organization role and workspace roles, removing a member from a workspace and
-- deactivating a member. Each function raises one code of the team's error table:
--   not_authenticated, invalid_bootstrap (no active organization, an unknown role, a user outside
--   the organization), permission_denied (no team.manage_roles in any workspace of the organization),
--   not_allowed_to_manage_workspace_members (none in the workspace touched), not_org_admin,
--   last_owner_protected, self_role_change_denied, self_escalation_denied, only_owner_manages_owner,
--   cannot_modify_higher_role.
-- Ranks are those of the organization roles; a workspace role never lifts anyone above them.

-- The workspace, when it belongs to the caller's organization and grants them team.manage_roles.
CREATE FUNCTION team_private.require_workspace_manager(p_caller public.organization_members, p_workspace_id uuid)
RETURNS void LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM public.workspaces
                  WHERE id = p_workspace_id AND organization_id = p_caller.organization_id)
     OR NOT public.has_permission(p_workspace_id, 'team.manage_roles') THEN
    RAISE EXCEPTION 'not_allowed_to_manage_workspace_members';
  END IF;
END $$;

-- The target's membership in the caller's organization, locked; a user of another organization reads
-- like one that does not exist.
CREATE FUNCTION team_private.target_membership(p_caller public.organization_members, p_user_id uuid)
RETURNS public.organization_members LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
  v_target public.organization_members;
BEGIN
  SELECT * INTO v_target FROM public.organization_members
   WHERE organization_id = p_caller.organization_id AND user_id = p_user_id FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'invalid_bootstrap';
  END IF;
  RETURN v_target;
END $$;

CREATE FUNCTION team_private.is_last_owner(p_target public.organization_members) RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT p_target.role_key = 'owner' AND p_target.status = 'active'
     AND NOT EXISTS (SELECT 1 FROM public.organization_members
                      WHERE organization_id = p_target.organization_id AND user_id <> p_target.user_id
                        AND role_key = 'owner' AND status = 'active')
$$;

-- The rank rules for an action of the caller on another member: only an owner acts on an owner,
-- and nobody acts on a member whose organization role ranks above their own.
CREATE FUNCTION team_private.require_rank_over(p_caller public.organization_members, p_target public.organization_members)
RETURNS void LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
BEGIN
  IF p_target.role_key = 'owner' AND p_caller.role_key <> 'owner' THEN
    RAISE EXCEPTION 'only_owner_manages_owner';
  END IF;
  IF team_private.rank_of(p_target.role_key) > team_private.rank_of(p_caller.role_key) THEN
    RAISE EXCEPTION 'cannot_modify_higher_role';
  END IF;
END $$;

-- The rules for taking something away from a member at organization level: the last owner keeps
-- the role, nobody changes themselves, and the rank rules hold.
CREATE FUNCTION team_private.require_may_change_member(p_caller public.organization_members, p_target public.organization_members,
                                                       p_ends_ownership boolean)
RETURNS void LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
BEGIN
  IF p_ends_ownership AND team_private.is_last_owner(p_target) THEN
    RAISE EXCEPTION 'last_owner_protected';
  END IF;
  IF p_target.user_id = auth.uid() THEN
    RAISE EXCEPTION 'self_role_change_denied';
  END IF;
  PERFORM team_private.require_rank_over(p_caller, p_target);
END $$;

CREATE FUNCTION team_private.require_known_role(p_role_key text) RETURNS void
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
BEGIN
  IF team_private.rank_of(p_role_key) IS NULL THEN
    RAISE EXCEPTION 'invalid_bootstrap';
  END IF;
END $$;

CREATE FUNCTION team_private.require_org_admin(p_caller public.organization_members) RETURNS void
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
BEGIN
  IF p_caller.role_key NOT IN ('owner', 'admin') THEN
    RAISE EXCEPTION 'not_org_admin';
  END IF;
END $$;

CREATE FUNCTION public.set_org_role(_user_id uuid, _role_key text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_caller public.organization_members := team_private.caller_holding('team.manage_roles');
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
CREATE FUNCTION public.set_workspace_role(_workspace_id uuid, _user_id uuid, _role_key text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_caller public.organization_members := team_private.caller_holding('team.manage_roles');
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
CREATE FUNCTION public.remove_workspace_member(_workspace_id uuid, _user_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_caller public.organization_members := team_private.caller_holding('team.manage_roles');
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
-- to no other organization is locked as well: its sessions end and it can no longer sign in.
CREATE FUNCTION public.deactivate_member(_user_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_caller public.organization_members := team_private.caller_holding('team.manage_roles');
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

-- Colleagues stay readable after they were deactivated, so the team list and the history keep their
-- names; only active members read them.
CREATE OR REPLACE FUNCTION public.shares_organization(p_user_id uuid) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
  SELECT EXISTS (SELECT 1 FROM public.organization_members mine
                 JOIN public.organization_members theirs ON theirs.organization_id = mine.organization_id
                 WHERE mine.user_id = auth.uid() AND mine.status = 'active'
                   AND theirs.user_id = p_user_id)
$$;

CALL rivo_meta.finalize();

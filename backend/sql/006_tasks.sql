-- Tasks of a workspace. A task may link a company, contact and lead of its workspace; the CRM
-- migration (010) adds the foreign keys of those links once its tables exist.
CREATE TABLE public.tasks (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  workspace_id uuid NOT NULL REFERENCES public.workspaces ON DELETE CASCADE,
  title text NOT NULL CHECK (btrim(title) <> ''),
  description text,
  due_at timestamptz,
  start_at timestamptz,
  priority text NOT NULL DEFAULT 'MEDIUM' CHECK (priority IN ('LOW', 'MEDIUM', 'HIGH', 'URGENT')),
  status text NOT NULL DEFAULT 'OPEN' CHECK (status IN ('OPEN', 'IN_PROGRESS', 'DONE', 'CANCELLED')),
  completed_at timestamptz,
  primary_owner_id uuid REFERENCES public.profiles ON DELETE SET NULL,
  company_id uuid,
  contact_id uuid,
  lead_id uuid,
  metadata jsonb NOT NULL DEFAULT '{}'::jsonb,
  created_by uuid REFERENCES public.profiles ON DELETE SET NULL,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now(),
  deleted_at timestamptz
);
-- The list's order (due date, empty last, then newest first), per workspace and per owner.
CREATE INDEX tasks_workspace_list_idx ON public.tasks (workspace_id, due_at ASC NULLS LAST, created_at DESC)
  WHERE deleted_at IS NULL;
CREATE INDEX tasks_owner_list_idx ON public.tasks (workspace_id, primary_owner_id, due_at ASC NULLS LAST, created_at DESC)
  WHERE deleted_at IS NULL;

CALL rivo_meta.add_workspace_read_policy('public.tasks', 'tasks.read');

-- The task's workspace once the caller is signed in and holds `p_key` there. A task the caller may
-- not see reads as missing, so ids of other workspaces reveal nothing.
CREATE FUNCTION public.task_workspace_for(p_task_id uuid, p_key text) RETURNS uuid
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_workspace uuid;
BEGIN
  IF auth.uid() IS NULL THEN
    RAISE EXCEPTION 'not_authenticated';
  END IF;
  SELECT workspace_id INTO v_workspace FROM public.tasks WHERE id = p_task_id;
  IF v_workspace IS NULL OR NOT public.has_permission(v_workspace, 'tasks.read') THEN
    RAISE EXCEPTION 'task_not_found';
  END IF;
  IF NOT public.has_permission(v_workspace, p_key) THEN
    RAISE EXCEPTION 'permission_denied';
  END IF;
  RETURN v_workspace;
END $$;

-- Owners are active members; handing a task to someone else needs tasks.assign.
CREATE FUNCTION public.check_task_owner(p_workspace_id uuid, p_user_id uuid) RETURNS void
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
  IF p_user_id IS NULL THEN
    RETURN;
  END IF;
  IF p_user_id IS DISTINCT FROM auth.uid() AND NOT public.has_permission(p_workspace_id, 'tasks.assign') THEN
    RAISE EXCEPTION 'permission_denied';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM public.workspace_members wm
                 JOIN public.workspaces w ON w.id = wm.workspace_id
                 JOIN public.organization_members om ON om.organization_id = w.organization_id
                   AND om.user_id = wm.user_id AND om.status = 'active'
                 WHERE wm.workspace_id = p_workspace_id AND wm.user_id = p_user_id AND wm.status = 'active') THEN
    RAISE EXCEPTION 'assignee_not_workspace_member';
  END IF;
END $$;

-- Creates a task and returns its id. Without a priority it is MEDIUM, without an owner the caller.
CREATE FUNCTION public.create_task(p_workspace_id uuid, p_title text, p_description text DEFAULT NULL,
                                   p_due_at timestamptz DEFAULT NULL, p_priority text DEFAULT NULL,
                                   p_company_id uuid DEFAULT NULL, p_lead_id uuid DEFAULT NULL,
                                   p_primary_owner_id uuid DEFAULT NULL) RETURNS uuid
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_uid uuid := auth.uid();
  v_owner uuid := coalesce(p_primary_owner_id, auth.uid());
  v_priority text := coalesce(upper(btrim(p_priority)), 'MEDIUM');
  v_company uuid := p_company_id;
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
  IF p_company_id IS NOT NULL AND NOT EXISTS (
       SELECT 1 FROM public.companies WHERE id = p_company_id AND workspace_id = p_workspace_id) THEN
    RAISE EXCEPTION 'company_workspace_mismatch';
  END IF;
  IF p_lead_id IS NOT NULL THEN
    SELECT coalesce(v_company, company_id) INTO v_company FROM public.leads
     WHERE id = p_lead_id AND workspace_id = p_workspace_id;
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

CREATE FUNCTION public.set_task_due_date(p_task_id uuid, p_due_at timestamptz) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
  PERFORM public.task_workspace_for(p_task_id, 'tasks.write');
  IF p_due_at IS NULL THEN
    RAISE EXCEPTION 'due_at_required';
  END IF;
  UPDATE public.tasks SET due_at = p_due_at, updated_at = now() WHERE id = p_task_id;
END $$;

CREATE FUNCTION public.set_task_priority(p_task_id uuid, p_priority text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
  PERFORM public.task_workspace_for(p_task_id, 'tasks.write');
  IF p_priority IS NULL OR p_priority NOT IN ('LOW', 'MEDIUM', 'HIGH', 'URGENT') THEN
    RAISE EXCEPTION 'invalid_priority';
  END IF;
  UPDATE public.tasks SET priority = p_priority, updated_at = now() WHERE id = p_task_id;
END $$;

-- DONE stamps the completion time; any other status clears it.
CREATE FUNCTION public.set_task_status(p_task_id uuid, p_status text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
  PERFORM public.task_workspace_for(p_task_id, 'tasks.write');
  IF p_status IS NULL OR p_status NOT IN ('OPEN', 'IN_PROGRESS', 'DONE', 'CANCELLED') THEN
    RAISE EXCEPTION 'invalid_status';
  END IF;
  UPDATE public.tasks
     SET status = p_status, updated_at = now(),
         completed_at = CASE WHEN p_status = 'DONE' THEN coalesce(completed_at, now()) END
   WHERE id = p_task_id;
END $$;

CREATE FUNCTION public.set_task_primary_owner(p_task_id uuid, p_user_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_workspace uuid := public.task_workspace_for(p_task_id, 'tasks.assign');
BEGIN
  IF p_user_id IS NULL THEN
    RAISE EXCEPTION 'assignee_not_workspace_member';
  END IF;
  PERFORM public.check_task_owner(v_workspace, p_user_id);
  UPDATE public.tasks SET primary_owner_id = p_user_id, updated_at = now() WHERE id = p_task_id;
END $$;

CREATE FUNCTION public.soft_delete_task(p_task_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
  PERFORM public.task_workspace_for(p_task_id, 'tasks.write');
  UPDATE public.tasks SET deleted_at = coalesce(deleted_at, now()), updated_at = now() WHERE id = p_task_id;
END $$;

-- Title and description; a null leaves the field as it is, an empty description clears it.
CREATE FUNCTION public.update_task(p_task_id uuid, p_title text DEFAULT NULL, p_description text DEFAULT NULL)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
  PERFORM public.task_workspace_for(p_task_id, 'tasks.write');
  IF p_title IS NOT NULL AND btrim(p_title) = '' THEN
    RAISE EXCEPTION 'title_required';
  END IF;
  UPDATE public.tasks
     SET title = coalesce(btrim(p_title), title),
         description = CASE WHEN p_description IS NULL THEN description ELSE nullif(btrim(p_description), '') END,
         updated_at = now()
   WHERE id = p_task_id;
END $$;

CALL rivo_meta.finalize();

-- Functions that exist only in the conformance suite's instance, to test argument and error handling.
CREATE OR REPLACE FUNCTION public.conformance_echo(p_text text, p_number integer DEFAULT 42, p_list text[] DEFAULT NULL)
RETURNS json LANGUAGE sql STABLE AS $$
  SELECT json_build_object('text', p_text, 'number', p_number, 'list', p_list, 'z_last', 1, 'a_after', 2)
$$;

CREATE OR REPLACE FUNCTION public.conformance_fail(p_code text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  RAISE EXCEPTION '%', p_code USING DETAIL = 'more', HINT = 'try again';
END $$;

CALL rivo_meta.finalize();

-- Notifications for any user, made and removed by tests (change feeds, isolation of deletions).
CREATE OR REPLACE FUNCTION public.conformance_notify(p_user_id uuid, p_title text, p_body text DEFAULT NULL)
RETURNS uuid LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog AS $$
  INSERT INTO public.notifications (user_id, title, body) VALUES (p_user_id, p_title, p_body) RETURNING id
$$;

CREATE OR REPLACE FUNCTION public.conformance_delete_notification(p_id uuid) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog AS $$
  DELETE FROM public.notifications WHERE id = p_id
$$;

CALL rivo_meta.finalize();

-- A CRM test company of its own, where the CRM tests write, so that the demo's CRM data stays as
-- seeded while other files read it. Its people hold the demo's roles; they share the demo password.
INSERT INTO auth.users (id, email, encrypted_password, email_confirmed_at, raw_user_meta_data)
SELECT u.id, u.email, a.encrypted_password, now(), jsonb_build_object('full_name', u.full_name)
  FROM (VALUES ('39000000-0000-4000-8000-000000000001'::uuid, 'owner@crm.test', 'Olivia Ostermann'),
               ('39000000-0000-4000-8000-000000000002'::uuid, 'sales@crm.test', 'Sven Seidel'),
               ('39000000-0000-4000-8000-000000000003'::uuid, 'colleague@crm.test', 'Carla Claußen'),
               ('39000000-0000-4000-8000-000000000004'::uuid, 'assistant@crm.test', 'Arne Albers'),
               ('39000000-0000-4000-8000-000000000005'::uuid, 'viewer@crm.test', 'Vera Voigt'),
               ('39000000-0000-4000-8000-000000000006'::uuid, 'member@crm.test', 'Mona Meier')) AS u(id, email, full_name)
 CROSS JOIN (SELECT encrypted_password FROM auth.users WHERE email = 'anna@demo.rivo') a;

INSERT INTO public.organizations (id, name) VALUES ('10000000-0000-4000-8000-000000000009', 'CRM Testfirma GmbH');
INSERT INTO public.workspaces (id, organization_id, name) VALUES
  ('20000000-0000-4000-8000-000000000009', '10000000-0000-4000-8000-000000000009', 'Test Nord'),
  ('20000000-0000-4000-8000-00000000000a', '10000000-0000-4000-8000-000000000009', 'Test Süd');
INSERT INTO public.organization_members (organization_id, user_id, role_key)
SELECT '10000000-0000-4000-8000-000000000009', id, CASE WHEN email = 'owner@crm.test' THEN 'admin' ELSE 'sales' END
  FROM auth.users WHERE email LIKE '%@crm.test';
-- As in the demo: the owner is admin and sales in Nord and manager in Süd; the member has no workspace.
INSERT INTO public.workspace_members (workspace_id, user_id, role_key) VALUES
  ('20000000-0000-4000-8000-000000000009', '39000000-0000-4000-8000-000000000001', 'admin'),
  ('20000000-0000-4000-8000-000000000009', '39000000-0000-4000-8000-000000000001', 'sales'),
  ('20000000-0000-4000-8000-00000000000a', '39000000-0000-4000-8000-000000000001', 'manager'),
  ('20000000-0000-4000-8000-000000000009', '39000000-0000-4000-8000-000000000002', 'sales'),
  ('20000000-0000-4000-8000-000000000009', '39000000-0000-4000-8000-000000000003', 'sales'),
  ('20000000-0000-4000-8000-000000000009', '39000000-0000-4000-8000-000000000004', 'assistant'),
  ('20000000-0000-4000-8000-000000000009', '39000000-0000-4000-8000-000000000005', 'viewer');

-- Test Nord has the default pipeline; Test Süd a company and a contact but no pipeline.
INSERT INTO public.pipelines (id, workspace_id, name, is_default) VALUES
  ('50000000-0000-4000-8000-000000000009', '20000000-0000-4000-8000-000000000009', 'Vertriebspipeline', true);
INSERT INTO public.pipeline_stages (id, pipeline_id, workspace_id, name, stage_key, position, is_won, is_lost)
SELECT ('51000000-0000-4000-8000-0000000009' || lpad(s.position::text, 2, '0'))::uuid, '50000000-0000-4000-8000-000000000009',
       '20000000-0000-4000-8000-000000000009', s.name, s.stage_key, s.position, s.is_won, s.is_lost
  FROM crm.default_stages() s;
INSERT INTO public.companies (id, workspace_id, name, city, deleted_at) VALUES
  ('49000000-0000-4000-8000-000000000001', '20000000-0000-4000-8000-00000000000a', 'TSV Südtest', 'Passau', NULL),
  ('49000000-0000-4000-8000-000000000002', '20000000-0000-4000-8000-000000000009', 'Aufgelöster Verein', 'Kiel', now());
INSERT INTO public.contacts (id, workspace_id, company_id, full_name, deleted_at) VALUES
  ('49100000-0000-4000-8000-000000000001', '20000000-0000-4000-8000-00000000000a', '49000000-0000-4000-8000-000000000001',
   'Sepp Süd', NULL),
  ('49100000-0000-4000-8000-000000000002', '20000000-0000-4000-8000-000000000009', NULL, 'Weggezogen', now());

-- A call that takes as long as it is told to (statement timeouts).
CREATE OR REPLACE FUNCTION public.conformance_sleep(p_seconds double precision) RETURNS void
LANGUAGE sql AS $$
  SELECT pg_sleep(p_seconds)
$$;

CALL rivo_meta.finalize();

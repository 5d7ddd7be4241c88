-- hanna: the owner of the demo organization, working in Vertrieb Süd. Her own file, so instances
-- seeded before her arrive get her on their next start.
INSERT INTO auth.users (id, email, encrypted_password, email_confirmed_at, raw_user_meta_data) VALUES
  ('30000000-0000-4000-8000-000000000060', 'hanna@demo.rivo', :'demo_password_hash', now(), '{"full_name": "Hanna Hofmann"}');

INSERT INTO public.organization_members (organization_id, user_id, role_key, status, created_at) VALUES
  ('10000000-0000-4000-8000-000000000001', '30000000-0000-4000-8000-000000000060', 'owner', 'active', now() - interval '1 year');

INSERT INTO public.workspace_members (workspace_id, user_id, role_key, status) VALUES
  ('20000000-0000-4000-8000-000000000002', '30000000-0000-4000-8000-000000000060', 'owner', 'active');

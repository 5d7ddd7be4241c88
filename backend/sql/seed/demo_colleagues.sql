-- lena: a second sales colleague in Vertrieb Nord, so that the demo's leads are spread over several
-- owners. Her own file, so that instances seeded before her arrive get her on their next start.
INSERT INTO auth.users (id, email, encrypted_password, email_confirmed_at, raw_user_meta_data) VALUES
  ('30000000-0000-4000-8000-000000000008', 'lena@demo.rivo', :'demo_password_hash', now(), '{"full_name": "Lena Lorenz"}');

INSERT INTO public.organization_members (organization_id, user_id, role_key, status) VALUES
  ('10000000-0000-4000-8000-000000000001', '30000000-0000-4000-8000-000000000008', 'sales', 'active');

INSERT INTO public.workspace_members (workspace_id, user_id, role_key, status) VALUES
  ('20000000-0000-4000-8000-000000000001', '30000000-0000-4000-8000-000000000008', 'sales', 'active');

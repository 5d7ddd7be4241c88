-- Demo data: one organization with two workspaces and a user in every admission state, plus a second
-- organization whose rows no demo user of the first may see. All demo accounts share one password,
-- whose Argon2id hash comes in as the psql variable demo_password_hash.
INSERT INTO auth.users (id, email, encrypted_password, email_confirmed_at, raw_user_meta_data) VALUES
  ('30000000-0000-4000-8000-000000000001', 'anna@demo.rivo', :'demo_password_hash', now(), '{"full_name": "Anna Albrecht"}'),
  ('30000000-0000-4000-8000-000000000002', 'ben@demo.rivo', :'demo_password_hash', now(), '{"full_name": "Ben Bauer"}'),
  ('30000000-0000-4000-8000-000000000003', 'clara@demo.rivo', :'demo_password_hash', now(), '{"full_name": "Clara Conrad"}'),
  ('30000000-0000-4000-8000-000000000004', 'david@demo.rivo', :'demo_password_hash', now(), '{"full_name": "David Dietz"}'),
  ('30000000-0000-4000-8000-000000000005', 'emil@demo.rivo', :'demo_password_hash', now(), '{"full_name": "Emil Engel"}'),
  ('30000000-0000-4000-8000-000000000006', 'frieda@fremd.rivo', :'demo_password_hash', now(), '{"full_name": "Frieda Fuchs"}');

INSERT INTO public.organizations (id, name) VALUES
  ('10000000-0000-4000-8000-000000000001', 'BELURA Demo GmbH'),
  ('10000000-0000-4000-8000-000000000002', 'Fremdfirma AG');

INSERT INTO public.workspaces (id, organization_id, name, color, is_active) VALUES
  ('20000000-0000-4000-8000-000000000001', '10000000-0000-4000-8000-000000000001', 'Vertrieb Nord', '#2563EB', true),
  ('20000000-0000-4000-8000-000000000002', '10000000-0000-4000-8000-000000000001', 'Vertrieb Süd', '#16A34A', true),
  ('20000000-0000-4000-8000-000000000003', '10000000-0000-4000-8000-000000000002', 'Fremd Zentrale', '#DC2626', true);

INSERT INTO public.organization_members (organization_id, user_id, role_key, status) VALUES
  ('10000000-0000-4000-8000-000000000001', '30000000-0000-4000-8000-000000000001', 'admin', 'active'),
  ('10000000-0000-4000-8000-000000000001', '30000000-0000-4000-8000-000000000002', 'sales', 'active'),
  ('10000000-0000-4000-8000-000000000001', '30000000-0000-4000-8000-000000000003', 'sales', 'active'),
  ('10000000-0000-4000-8000-000000000001', '30000000-0000-4000-8000-000000000005', 'assistant', 'active'),
  ('10000000-0000-4000-8000-000000000002', '30000000-0000-4000-8000-000000000006', 'admin', 'active');

-- anna: two workspaces (two roles in Nord); ben: one workspace; clara: organization without
-- workspace; david: no organization; emil: a role without crm.read.
INSERT INTO public.workspace_members (workspace_id, user_id, role_key, status) VALUES
  ('20000000-0000-4000-8000-000000000001', '30000000-0000-4000-8000-000000000001', 'admin', 'active'),
  ('20000000-0000-4000-8000-000000000001', '30000000-0000-4000-8000-000000000001', 'sales', 'active'),
  ('20000000-0000-4000-8000-000000000002', '30000000-0000-4000-8000-000000000001', 'manager', 'active'),
  ('20000000-0000-4000-8000-000000000001', '30000000-0000-4000-8000-000000000002', 'sales', 'active'),
  ('20000000-0000-4000-8000-000000000001', '30000000-0000-4000-8000-000000000005', 'assistant', 'active'),
  ('20000000-0000-4000-8000-000000000003', '30000000-0000-4000-8000-000000000006', 'admin', 'active');

-- Invitation codes of the demo (documented, not secrets): a pending one for david, and one each in
-- the states the acceptance reports. Only the codes' hashes are stored, apart from the invitations.
INSERT INTO public.invitations (id, organization_id, workspace_id, email, role_key, status, expires_at, invited_by) VALUES
  ('60000000-0000-4000-8000-000000000001', '10000000-0000-4000-8000-000000000001', '20000000-0000-4000-8000-000000000002',
   'david@demo.rivo', 'sales', 'pending', now() + interval '30 days', '30000000-0000-4000-8000-000000000001'),
  ('60000000-0000-4000-8000-000000000002', '10000000-0000-4000-8000-000000000001', NULL,
   'david@demo.rivo', 'sales', 'pending', now() - interval '1 day', '30000000-0000-4000-8000-000000000001'),
  ('60000000-0000-4000-8000-000000000003', '10000000-0000-4000-8000-000000000001', NULL,
   'david@demo.rivo', 'sales', 'revoked', now() + interval '30 days', '30000000-0000-4000-8000-000000000001'),
  ('60000000-0000-4000-8000-000000000004', '10000000-0000-4000-8000-000000000001', NULL,
   'ben@demo.rivo', 'sales', 'accepted', now() + interval '30 days', '30000000-0000-4000-8000-000000000001'),
  ('60000000-0000-4000-8000-000000000005', '10000000-0000-4000-8000-000000000002', NULL,
   'frieda@fremd.rivo', 'sales', 'pending', now() + interval '30 days', '30000000-0000-4000-8000-000000000006');
INSERT INTO public.invitation_workspaces (invitation_id, workspace_id, role_key, position) VALUES
  ('60000000-0000-4000-8000-000000000001', '20000000-0000-4000-8000-000000000002', 'sales', 0);
INSERT INTO team_private.invitation_codes (invitation_id, token_hash)
SELECT id::uuid, team_private.code_hash(code) FROM (VALUES
  ('60000000-0000-4000-8000-000000000001', 'DEMO-INVITE-DAVID'),
  ('60000000-0000-4000-8000-000000000002', 'DEMO-INVITE-EXPIRED'),
  ('60000000-0000-4000-8000-000000000003', 'DEMO-INVITE-REVOKED'),
  ('60000000-0000-4000-8000-000000000004', 'DEMO-INVITE-USED'),
  ('60000000-0000-4000-8000-000000000005', 'FREMD-INVITE')) AS codes (id, code);

INSERT INTO public.push_tokens (user_id, token, platform) VALUES
  ('30000000-0000-4000-8000-000000000001', 'demo-push-anna', 'ios'),
  ('30000000-0000-4000-8000-000000000006', 'demo-push-frieda', 'android');

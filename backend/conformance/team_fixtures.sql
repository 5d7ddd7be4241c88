-- An organization of its own for the team tests, so that their role changes and deactivations
-- touch no account another test file relies on. Its people share the demo accounts' password.
--   otto owner (owner in Ost and West)     ada admin (admin in Ost and West)
--   mara manager (admin in Ost only)       sven sales (sales in Ost)
--   vera viewer (viewer in Ost)            ida assistant (assistant in West)
INSERT INTO auth.users (id, email, encrypted_password, email_confirmed_at, raw_user_meta_data)
SELECT u.id::uuid, u.email, a.encrypted_password, now(), jsonb_build_object('full_name', u.name)
  FROM (VALUES
    ('30000000-0000-4000-8000-000000000061', 'otto@pruef.rivo', 'Otto Ostermann'),
    ('30000000-0000-4000-8000-000000000062', 'ada@pruef.rivo', 'Ada Adler'),
    ('30000000-0000-4000-8000-000000000063', 'mara@pruef.rivo', 'Mara Marx'),
    ('30000000-0000-4000-8000-000000000064', 'sven@pruef.rivo', 'Sven Sommer'),
    ('30000000-0000-4000-8000-000000000065', 'vera@pruef.rivo', 'Vera Vogt'),
    ('30000000-0000-4000-8000-000000000066', 'ida@pruef.rivo', 'Ida Imhof')) AS u (id, email, name)
  CROSS JOIN (SELECT encrypted_password FROM auth.users WHERE email = 'anna@demo.rivo') a
ON CONFLICT DO NOTHING;

INSERT INTO public.organizations (id, name) VALUES ('10000000-0000-4000-8000-000000000060', 'Prüfstand GmbH')
ON CONFLICT DO NOTHING;

INSERT INTO public.workspaces (id, organization_id, name, color) VALUES
  ('20000000-0000-4000-8000-000000000060', '10000000-0000-4000-8000-000000000060', 'Prüf Ost', '#CA8A04'),
  ('20000000-0000-4000-8000-000000000061', '10000000-0000-4000-8000-000000000060', 'Prüf West', '#7C3AED')
ON CONFLICT DO NOTHING;

INSERT INTO public.organization_members (organization_id, user_id, role_key)
SELECT '10000000-0000-4000-8000-000000000060', m.id::uuid, m.role
  FROM (VALUES ('30000000-0000-4000-8000-000000000061', 'owner'), ('30000000-0000-4000-8000-000000000062', 'admin'),
               ('30000000-0000-4000-8000-000000000063', 'manager'), ('30000000-0000-4000-8000-000000000064', 'sales'),
               ('30000000-0000-4000-8000-000000000065', 'viewer'), ('30000000-0000-4000-8000-000000000066', 'assistant'))
       AS m (id, role)
ON CONFLICT DO NOTHING;

INSERT INTO public.workspace_members (workspace_id, user_id, role_key)
SELECT m.ws::uuid, m.id::uuid, m.role
  FROM (VALUES
    ('20000000-0000-4000-8000-000000000060', '30000000-0000-4000-8000-000000000061', 'owner'),
    ('20000000-0000-4000-8000-000000000061', '30000000-0000-4000-8000-000000000061', 'owner'),
    ('20000000-0000-4000-8000-000000000060', '30000000-0000-4000-8000-000000000062', 'admin'),
    ('20000000-0000-4000-8000-000000000061', '30000000-0000-4000-8000-000000000062', 'admin'),
    ('20000000-0000-4000-8000-000000000060', '30000000-0000-4000-8000-000000000063', 'admin'),
    ('20000000-0000-4000-8000-000000000060', '30000000-0000-4000-8000-000000000064', 'sales'),
    ('20000000-0000-4000-8000-000000000060', '30000000-0000-4000-8000-000000000065', 'viewer'),
    ('20000000-0000-4000-8000-000000000061', '30000000-0000-4000-8000-000000000066', 'assistant')) AS m (ws, id, role)
ON CONFLICT DO NOTHING;

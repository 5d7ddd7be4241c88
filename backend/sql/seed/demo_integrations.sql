-- Connections of the demo organization in each state the integrations screen tells apart, one that
-- was disconnected before (not listed), and one of the other organization (never visible to the demo).
INSERT INTO public.integration_connections
  (id, organization_id, provider, integration_type, status, external_email, last_error_code, connected_at, deleted_at)
VALUES
  ('70000000-0000-4000-8000-000000000001', '10000000-0000-4000-8000-000000000001', 'google', 'calendar',
   'active', 'anna.berger@belura-demo.de', NULL, now() - interval '2 days', NULL),
  ('70000000-0000-4000-8000-000000000002', '10000000-0000-4000-8000-000000000001', 'microsoft', 'email',
   'ACTIVE', 'vertrieb@belura-demo.de', 'token_refresh_failed', now() - interval '9 days', NULL),
  ('70000000-0000-4000-8000-000000000003', '10000000-0000-4000-8000-000000000001', 'google', 'contacts',
   'expired', 'hanna.hofmann@belura-demo.de', NULL, now() - interval '40 days', NULL),
  ('70000000-0000-4000-8000-000000000004', '10000000-0000-4000-8000-000000000001', 'microsoft', 'calendar',
   'pending', NULL, NULL, now() - interval '60 days', NULL),
  ('70000000-0000-4000-8000-000000000005', '10000000-0000-4000-8000-000000000001', 'hubspot', NULL,
   'revoked', 'crm@belura-demo.de', NULL, now() - interval '90 days', NULL),
  ('70000000-0000-4000-8000-000000000006', '10000000-0000-4000-8000-000000000001', 'google', 'email',
   'disconnected', 'alt@belura-demo.de', NULL, now() - interval '200 days', now() - interval '100 days'),
  ('70000000-0000-4000-8000-000000000007', '10000000-0000-4000-8000-000000000002', 'google', 'calendar',
   'active', 'frieda@fremd.example', NULL, now() - interval '5 days', NULL);

-- Tokens exist for the live connections; no client of the gateway can read them.
INSERT INTO integrations_private.connection_tokens (connection_id, access_token, refresh_token, expires_at)
SELECT id, 'demo-access-' || substr(md5(id::text), 1, 16), 'demo-refresh-' || substr(md5(id::text || 'r'), 1, 16),
       now() + interval '1 hour'
  FROM public.integration_connections
 WHERE deleted_at IS NULL;

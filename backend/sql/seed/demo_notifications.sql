-- A few notifications for the demo users, some already read. The assignment names and opens
-- anna's lead at Hansa Sportpark (demo_crm.sql), as the assignment trigger's rows do.
INSERT INTO public.notifications (user_id, workspace_id, title, body, entity_type, entity_id, read_at, created_at) VALUES
  ('30000000-0000-4000-8000-000000000001', '20000000-0000-4000-8000-000000000001', 'Neuer Lead zugewiesen',
   'Lena Lorenz hat dir den Lead „Hansa Sportpark GmbH“ zugewiesen.', 'lead',
   '42000000-0000-4000-8000-000000000001', NULL, now() - interval '10 minutes'),
  ('30000000-0000-4000-8000-000000000001', '20000000-0000-4000-8000-000000000001', 'Nachfassen fällig',
   'Heute ist ein Nachfassen fällig.', 'task', NULL, NULL, now() - interval '2 hours'),
  ('30000000-0000-4000-8000-000000000001', '20000000-0000-4000-8000-000000000002', 'Willkommen bei RIVO',
   NULL, NULL, NULL, now() - interval '1 day', now() - interval '2 days'),
  ('30000000-0000-4000-8000-000000000002', '20000000-0000-4000-8000-000000000001', 'Nachfassen fällig',
   'Morgen ist ein Nachfassen fällig.', 'task', NULL, NULL, now() - interval '1 hour'),
  ('30000000-0000-4000-8000-000000000006', '20000000-0000-4000-8000-000000000003', 'Fremde Nachricht',
   NULL, NULL, NULL, NULL, now());

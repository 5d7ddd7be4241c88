-- Demo tasks: a few companies to link to, and open, running and finished tasks for anna and ben in
-- Nord, one for anna in Süd, and one in the other organization that nobody of the demo may see.
INSERT INTO public.companies (id, workspace_id, name, city, company_type) VALUES
  ('40000000-0000-4000-8000-000000000001', '20000000-0000-4000-8000-000000000001', 'Hansa Sportpark GmbH', 'Hamburg', 'venue'),
  ('40000000-0000-4000-8000-000000000002', '20000000-0000-4000-8000-000000000001', 'Kieler Eisbären e. V.', 'Kiel', 'sport_club'),
  ('40000000-0000-4000-8000-000000000003', '20000000-0000-4000-8000-000000000002', 'Alpen Events AG', 'München', 'event_organizer'),
  ('40000000-0000-4000-8000-000000000004', '20000000-0000-4000-8000-000000000003', 'Fremd Arena', 'Köln', 'arena');

INSERT INTO public.contacts (id, workspace_id, company_id, full_name) VALUES
  ('41000000-0000-4000-8000-000000000001', '20000000-0000-4000-8000-000000000001', '40000000-0000-4000-8000-000000000002', 'Jana Jensen');

INSERT INTO public.leads (id, workspace_id, company_id, score) VALUES
  ('42000000-0000-4000-8000-000000000001', '20000000-0000-4000-8000-000000000001', '40000000-0000-4000-8000-000000000001', 82);

INSERT INTO public.tasks (id, workspace_id, title, description, due_at, priority, status, completed_at,
                          primary_owner_id, company_id, contact_id, lead_id, metadata, created_by, created_at) VALUES
  ('43000000-0000-4000-8000-000000000001', '20000000-0000-4000-8000-000000000001', 'Angebot an Hansa Sportpark senden',
   'Preise für die Bandenwerbung 2027 aufnehmen.', date_trunc('day', now()) + interval '1 day 10 hours', 'HIGH', 'OPEN', NULL,
   '30000000-0000-4000-8000-000000000001', '40000000-0000-4000-8000-000000000001', NULL, '42000000-0000-4000-8000-000000000001',
   '{}', '30000000-0000-4000-8000-000000000001', now() - interval '3 days'),
  ('43000000-0000-4000-8000-000000000002', '20000000-0000-4000-8000-000000000001', 'Jana Jensen zurückrufen',
   NULL, now() - interval '1 day', 'URGENT', 'IN_PROGRESS', NULL,
   '30000000-0000-4000-8000-000000000001', NULL, '41000000-0000-4000-8000-000000000001', NULL,
   '{"source": "email", "email_thread_id": "demo-thread-1"}', '30000000-0000-4000-8000-000000000001', now() - interval '2 days'),
  ('43000000-0000-4000-8000-000000000003', '20000000-0000-4000-8000-000000000001', 'Messeunterlagen sortieren',
   NULL, NULL, 'LOW', 'OPEN', NULL,
   '30000000-0000-4000-8000-000000000001', NULL, NULL, NULL, '{}', '30000000-0000-4000-8000-000000000001', now() - interval '1 day'),
  ('43000000-0000-4000-8000-000000000004', '20000000-0000-4000-8000-000000000001', 'Vertrag Kieler Eisbären prüfen',
   NULL, now() - interval '5 days', 'MEDIUM', 'DONE', now() - interval '4 days',
   '30000000-0000-4000-8000-000000000001', '40000000-0000-4000-8000-000000000002', NULL, NULL, '{}',
   '30000000-0000-4000-8000-000000000001', now() - interval '7 days'),
  ('43000000-0000-4000-8000-000000000005', '20000000-0000-4000-8000-000000000001', 'Besuchsbericht schreiben',
   NULL, date_trunc('day', now()) + interval '3 days 12 hours', 'MEDIUM', 'OPEN', NULL,
   '30000000-0000-4000-8000-000000000002', NULL, NULL, NULL, '{}', '30000000-0000-4000-8000-000000000002', now() - interval '1 day'),
  ('43000000-0000-4000-8000-000000000006', '20000000-0000-4000-8000-000000000002', 'Alpen Events: Termin vorbereiten',
   NULL, date_trunc('day', now()) + interval '2 days 9 hours', 'MEDIUM', 'OPEN', NULL,
   '30000000-0000-4000-8000-000000000001', '40000000-0000-4000-8000-000000000003', NULL, NULL, '{}',
   '30000000-0000-4000-8000-000000000001', now() - interval '1 day'),
  ('43000000-0000-4000-8000-000000000007', '20000000-0000-4000-8000-000000000003', 'Fremde Aufgabe',
   NULL, NULL, 'MEDIUM', 'OPEN', NULL,
   '30000000-0000-4000-8000-000000000006', '40000000-0000-4000-8000-000000000004', NULL, NULL, '{}',
   '30000000-0000-4000-8000-000000000006', now());

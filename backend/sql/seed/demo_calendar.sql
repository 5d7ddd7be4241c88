-- Demo appointments around the week the instance is seeded in (Monday 00:00 in Europe/Berlin): in
-- Vertrieb Nord a lone event, three overlapping ones, an event across midnight, one that began on the
-- Sunday before, all-day events, a five-minute one, a tentative and a cancelled one; a few in the weeks
-- before and after; one in Vertrieb Süd and one in the other organization. Links to demo companies,
-- contacts and leads are set where those rows are already seeded (seeds run in file-name order).
WITH week AS (
  SELECT date_trunc('week', now() AT TIME ZONE 'Europe/Berlin') AS monday
), event (n, workspace, title, description, starts, ends, all_day, location, meeting_url, status, company, contact, lead) AS (
  VALUES
  (1, 'nord', 'Wochenplanung Vertrieb Nord', 'Pipeline durchgehen, Wochenziele festlegen.', interval '9 hours', interval '10 hours',
   false, 'Büro Hamburg', NULL, 'CONFIRMED', NULL, NULL, NULL),
  (2, 'nord', 'Workshop Sponsoring-Pakete', NULL, interval '1 day 9 hours', interval '1 day 11 hours',
   false, 'Besprechungsraum 2', NULL, 'CONFIRMED', 1, NULL, NULL),
  (3, 'nord', 'Telefonat Kieler Eisbären', 'Jana Jensen wegen der Dauerkarten anrufen.', interval '1 day 9 hours 30 minutes',
   interval '1 day 10 hours 30 minutes', false, NULL, NULL, 'CONFIRMED', 2, 1, NULL),
  (4, 'nord', 'Angebotsbesprechung Hansa', NULL, interval '1 day 10 hours', interval '1 day 12 hours',
   false, NULL, 'https://meet.example.org/hansa-angebot', 'CONFIRMED', 1, NULL, 1),
  (5, 'nord', 'Besuch Hansa Sportpark', 'Rundgang durch die Arena, Werbeflächen ansehen.', interval '2 days 14 hours',
   interval '2 days 15 hours 30 minutes', false, 'Hamburg, Sportallee 1', NULL, 'CONFIRMED', 1, NULL, 1),
  (6, 'nord', 'Nachtaufbau Messestand', NULL, interval '3 days 22 hours', interval '4 days 2 hours',
   false, 'Messehallen Hamburg', NULL, 'CONFIRMED', NULL, NULL, NULL),
  (7, 'nord', 'Nachtzug nach München', NULL, interval '-3 hours', interval '7 hours 30 minutes',
   false, 'Hamburg Hbf', NULL, 'CONFIRMED', NULL, NULL, NULL),
  (8, 'nord', 'Messe Sportbusiness Nord', NULL, interval '0', interval '1 day',
   true, 'Messehallen Hamburg', NULL, 'CONFIRMED', NULL, NULL, NULL),
  (9, 'nord', 'Urlaub Ben', NULL, interval '2 days', interval '5 days',
   true, NULL, NULL, 'CONFIRMED', NULL, NULL, NULL),
  (10, 'nord', 'Mittagessen Kieler Eisbären', NULL, interval '4 days 12 hours', interval '4 days 13 hours',
   false, 'Kiel', NULL, 'CANCELLED', 2, 1, NULL),
  (11, 'nord', 'Kurzer Check-in', NULL, interval '4 days 9 hours', interval '4 days 9 hours 5 minutes',
   false, NULL, 'https://meet.example.org/check-in', 'CONFIRMED', NULL, NULL, NULL),
  (12, 'nord', 'Rückruf Stadtwerke', 'Noch nicht bestätigt.', interval '3 days 13 hours', interval '3 days 14 hours',
   false, NULL, NULL, 'TENTATIVE', NULL, NULL, NULL),
  (13, 'nord', 'Quartalsrückblick', NULL, interval '-5 days 10 hours', interval '-5 days 11 hours',
   false, 'Büro Hamburg', NULL, 'CONFIRMED', NULL, NULL, NULL),
  (14, 'nord', 'Vertragsgespräch Kieler Eisbären', NULL, interval '-4 days 15 hours', interval '-4 days 16 hours',
   false, 'Kiel', NULL, 'CONFIRMED', 2, 1, NULL),
  (15, 'nord', 'Wochenplanung Vertrieb Nord', NULL, interval '7 days 9 hours', interval '7 days 10 hours',
   false, 'Büro Hamburg', NULL, 'CONFIRMED', NULL, NULL, NULL),
  (16, 'nord', 'Präsentation Kieler Eisbären', NULL, interval '8 days 13 hours', interval '8 days 14 hours 30 minutes',
   false, NULL, 'https://meet.example.org/eisbaeren', 'CONFIRMED', 2, NULL, NULL),
  (17, 'sued', 'Alpen Events: Kick-off', NULL, interval '2 days 11 hours', interval '2 days 12 hours',
   false, 'München', NULL, 'CONFIRMED', 3, NULL, NULL),
  (18, 'fremd', 'Fremder Termin', NULL, interval '1 day 10 hours', interval '1 day 11 hours',
   false, 'Köln', NULL, 'CONFIRMED', 4, NULL, NULL)
)
INSERT INTO public.calendar_events (id, workspace_id, title, description, start_at, end_at, all_day, location, meeting_url,
                                    status, company_id, contact_id, lead_id, created_by)
SELECT format('44000000-0000-4000-8000-%s', lpad(e.n::text, 12, '0'))::uuid,
       CASE e.workspace WHEN 'nord' THEN '20000000-0000-4000-8000-000000000001'
                        WHEN 'sued' THEN '20000000-0000-4000-8000-000000000002'
                        ELSE '20000000-0000-4000-8000-000000000003' END::uuid,
       e.title, e.description,
       (week.monday + e.starts) AT TIME ZONE 'Europe/Berlin',
       (week.monday + e.ends) AT TIME ZONE 'Europe/Berlin',
       e.all_day, e.location, e.meeting_url, e.status,
       c.id, p.id, l.id,
       CASE e.workspace WHEN 'fremd' THEN '30000000-0000-4000-8000-000000000006'
                        ELSE '30000000-0000-4000-8000-000000000001' END::uuid
  FROM event e CROSS JOIN week
  LEFT JOIN public.companies c ON c.id = ('40000000-0000-4000-8000-' || lpad(e.company::text, 12, '0'))::uuid
  LEFT JOIN public.contacts p ON p.id = ('41000000-0000-4000-8000-' || lpad(e.contact::text, 12, '0'))::uuid
  LEFT JOIN public.leads l ON l.id = ('42000000-0000-4000-8000-' || lpad(e.lead::text, 12, '0'))::uuid;

-- Demo appointments around the week the instance is seeded in (Monday 00:00 in Europe/Berlin): in
-- Vertrieb Nord a lone event, three overlapping ones, an event across midnight, one that began on the
-- Sunday before, all-day events, a five-minute one, a tentative and a cancelled one; a few in the weeks
-- before and after, and one on the seeding day itself; one in Vertrieb Süd and one in the other
-- organization. Their links to demo companies, contacts and leads are set by demo_crm.sql, which
-- seeds those rows after this file.
WITH week AS (
  SELECT date_trunc('week', now() AT TIME ZONE 'Europe/Berlin') AS monday
), event (n, workspace, title, description, starts, ends, all_day, location, meeting_url, status) AS (
  VALUES
  (1, 'nord', 'Wochenplanung Vertrieb Nord', 'Pipeline durchgehen, Wochenziele festlegen.', interval '9 hours', interval '10 hours',
   false, 'Büro Hamburg', NULL, 'CONFIRMED'),
  (2, 'nord', 'Workshop Sponsoring-Pakete', NULL, interval '1 day 9 hours', interval '1 day 11 hours',
   false, 'Besprechungsraum 2', NULL, 'CONFIRMED'),
  (3, 'nord', 'Telefonat Kieler Eisbären', 'Jana Jensen wegen der Dauerkarten anrufen.', interval '1 day 9 hours 30 minutes',
   interval '1 day 10 hours 30 minutes', false, NULL, NULL, 'CONFIRMED'),
  (4, 'nord', 'Angebotsbesprechung Hansa', NULL, interval '1 day 10 hours', interval '1 day 12 hours',
   false, NULL, 'https://meet.example.org/hansa-angebot', 'CONFIRMED'),
  (5, 'nord', 'Besuch Hansa Sportpark', 'Rundgang durch die Arena, Werbeflächen ansehen.', interval '2 days 14 hours',
   interval '2 days 15 hours 30 minutes', false, 'Hamburg, Sportallee 1', NULL, 'CONFIRMED'),
  (6, 'nord', 'Nachtaufbau Messestand', NULL, interval '3 days 22 hours', interval '4 days 2 hours',
   false, 'Messehallen Hamburg', NULL, 'CONFIRMED'),
  (7, 'nord', 'Nachtzug nach München', NULL, interval '-3 hours', interval '7 hours 30 minutes',
   false, 'Hamburg Hbf', NULL, 'CONFIRMED'),
  (8, 'nord', 'Messe Sportbusiness Nord', NULL, interval '0', interval '1 day',
   true, 'Messehallen Hamburg', NULL, 'CONFIRMED'),
  (9, 'nord', 'Urlaub Ben', NULL, interval '2 days', interval '5 days',
   true, NULL, NULL, 'CONFIRMED'),
  (10, 'nord', 'Mittagessen Kieler Eisbären', NULL, interval '4 days 12 hours', interval '4 days 13 hours',
   false, 'Kiel', NULL, 'CANCELLED'),
  (11, 'nord', 'Kurzer Check-in', NULL, interval '4 days 9 hours', interval '4 days 9 hours 5 minutes',
   false, NULL, 'https://meet.example.org/check-in', 'CONFIRMED'),
  (12, 'nord', 'Rückruf Stadtwerke', 'Noch nicht bestätigt.', interval '3 days 13 hours', interval '3 days 14 hours',
   false, NULL, NULL, 'TENTATIVE'),
  (13, 'nord', 'Quartalsrückblick', NULL, interval '-5 days 10 hours', interval '-5 days 11 hours',
   false, 'Büro Hamburg', NULL, 'CONFIRMED'),
  (14, 'nord', 'Vertragsgespräch Kieler Eisbären', NULL, interval '-4 days 15 hours', interval '-4 days 16 hours',
   false, 'Kiel', NULL, 'CONFIRMED'),
  (15, 'nord', 'Wochenplanung Vertrieb Nord', NULL, interval '7 days 9 hours', interval '7 days 10 hours',
   false, 'Büro Hamburg', NULL, 'CONFIRMED'),
  (16, 'nord', 'Präsentation Kieler Eisbären', NULL, interval '8 days 13 hours', interval '8 days 14 hours 30 minutes',
   false, NULL, 'https://meet.example.org/eisbaeren', 'CONFIRMED'),
  (17, 'sued', 'Alpen Events: Kick-off', NULL, interval '2 days 11 hours', interval '2 days 12 hours',
   false, 'München', NULL, 'CONFIRMED'),
  (18, 'fremd', 'Fremder Termin', NULL, interval '1 day 10 hours', interval '1 day 11 hours',
   false, 'Köln', NULL, 'CONFIRMED')
)
INSERT INTO public.calendar_events (id, workspace_id, title, description, start_at, end_at, all_day, location, meeting_url,
                                    status, created_by)
SELECT format('44000000-0000-4000-8000-%s', lpad(e.n::text, 12, '0'))::uuid,
       CASE e.workspace WHEN 'nord' THEN '20000000-0000-4000-8000-000000000001'
                        WHEN 'sued' THEN '20000000-0000-4000-8000-000000000002'
                        ELSE '20000000-0000-4000-8000-000000000003' END::uuid,
       e.title, e.description,
       (week.monday + e.starts) AT TIME ZONE 'Europe/Berlin',
       (week.monday + e.ends) AT TIME ZONE 'Europe/Berlin',
       e.all_day, e.location, e.meeting_url, e.status,
       CASE e.workspace WHEN 'fremd' THEN '30000000-0000-4000-8000-000000000006'
                        ELSE '30000000-0000-4000-8000-000000000001' END::uuid
  FROM event e CROSS JOIN week;

-- One appointment on the seeding day itself, whatever weekday that is, so that today's agenda has
-- an event also when the instance is seeded on a weekend. Late afternoon, where no event of the
-- week above lies on any day.
INSERT INTO public.calendar_events (id, workspace_id, title, description, start_at, end_at, all_day, location, meeting_url,
                                    status, created_by)
SELECT '44000000-0000-4000-8000-000000000019'::uuid, '20000000-0000-4000-8000-000000000001'::uuid,
       'Tagesabschluss Vertrieb Nord', 'Offene Angebote und Rückrufe des Tages durchgehen.',
       (today.midnight + interval '16 hours') AT TIME ZONE 'Europe/Berlin',
       (today.midnight + interval '17 hours') AT TIME ZONE 'Europe/Berlin',
       false, 'Büro Hamburg', NULL, 'CONFIRMED', '30000000-0000-4000-8000-000000000001'::uuid
  FROM (SELECT date_trunc('day', now() AT TIME ZONE 'Europe/Berlin') AS midnight) AS today;

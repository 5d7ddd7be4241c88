-- Demo prospecting: Nord has KESTO switched on (50 € a month, 5 € a day, hot hits from 80) with a
-- weekly mission that ran three times and left candidates for review, and a paused mission whose
-- last run failed; Süd was never set up; the other organization has a mission of its own.
INSERT INTO public.kesto_settings (workspace_id, enabled, default_monthly_budget, daily_budget_limit, high_quality_threshold)
VALUES ('20000000-0000-4000-8000-000000000001', true, 50, 5, 80),
       ('20000000-0000-4000-8000-000000000003', true, 30, NULL, NULL);

INSERT INTO public.search_missions (id, workspace_id, name, description, search_prompt, sport_filters, company_type_filters,
                                    industry_filters, region_filters, city_filters, league_filters,
                                    target_new_leads_per_run, max_candidates_per_run, minimum_score, review_before_create,
                                    auto_create_companies, auto_create_leads, high_quality_threshold, default_assignee_id,
                                    monthly_budget, schedule_enabled, schedule_cron, next_run_at, last_run_at, run_count,
                                    paused_at, created_by, created_at)
SELECT m.id::uuid, m.ws::uuid, m.name, 'KESTO-Mission: ' || array_to_string(m.labels, ', '), m.prompt, m.sports, m.types,
       m.types, m.regions, '{}', '{}', 10, 30, 55, true, m.auto, m.auto, 75, m.assignee::uuid, m.budget, m.scheduled,
       m.cron, CASE WHEN m.scheduled THEN kesto.next_run_at(m.cron, 'Europe/Berlin', now()) END,
       now() - m.last_days * interval '1 day', m.runs, CASE WHEN NOT m.scheduled THEN now() - interval '4 days' END,
       m.assignee::uuid, now() - interval '20 days'
  FROM (VALUES
    ('5c000000-0000-4000-8000-000000000001', '20000000-0000-4000-8000-000000000001', 'Norddeutschland: Vereine & Veranstalter',
     ARRAY['Fußball', 'Handball', 'Basketball', 'Volleyball', 'Eishockey', 'Veranstalter & Spielstätten'],
     E'Finde Fußball, Handball, Basketball, Volleyball und Eishockey-Vereine mit Zuschauerbetrieb (Heimspiele mit Eintritt) sowie Veranstalter und Spielstätten mit regelmäßigem Ticketverkauf in Hamburg und Schleswig-Holstein.\nRelevant sind Organisationen, die Tickets verkaufen oder verkaufen könnten - ideal mit Website und erreichbarer Ansprechperson (Geschäftsführung, Ticketing, Vorstand).',
     ARRAY['Fußball', 'Handball', 'Basketball', 'Volleyball', 'Eishockey'], ARRAY['Sportverein', 'Veranstalter'],
     ARRAY['Hamburg', 'Schleswig-Holstein'], true, '30000000-0000-4000-8000-000000000001', 20.00, true, '0 7 * * 1', 2, 3),
    ('5c000000-0000-4000-8000-000000000002', '20000000-0000-4000-8000-000000000001', 'Eishockey Niedersachsen',
     ARRAY['Eishockey'],
     E'Finde Eishockey-Vereine mit Zuschauerbetrieb (Heimspiele mit Eintritt) in Niedersachsen.\nRelevant sind Organisationen, die Tickets verkaufen oder verkaufen könnten - ideal mit Website und erreichbarer Ansprechperson (Geschäftsführung, Ticketing, Vorstand).',
     ARRAY['Eishockey'], ARRAY['Sportverein'], ARRAY['Niedersachsen'], false, '30000000-0000-4000-8000-000000000002',
     NULL, false, '0 7 * * 1-5', 5, 1),
    ('5c000000-0000-4000-8000-000000000003', '20000000-0000-4000-8000-000000000003', 'Fremde Mission',
     ARRAY['Handball'],
     E'Finde Handball-Vereine mit Zuschauerbetrieb (Heimspiele mit Eintritt) in Bayern.\nRelevant sind Organisationen, die Tickets verkaufen oder verkaufen könnten - ideal mit Website und erreichbarer Ansprechperson (Geschäftsführung, Ticketing, Vorstand).',
     ARRAY['Handball'], ARRAY['Sportverein'], ARRAY['Bayern'], true, '30000000-0000-4000-8000-000000000006', 10.00, true,
     '0 7 * * 1', 1, 1)
  ) AS m(id, ws, name, labels, prompt, sports, types, regions, auto, assignee, budget, scheduled, cron, last_days, runs);

INSERT INTO public.search_mission_runs (id, mission_id, workspace_id, status, trigger_type, step, progress_percent,
                                        candidate_count, leads_created, duplicates_found, total_estimated_cost, error_code,
                                        queued_at, started_at, finished_at)
SELECT r.id::uuid, r.mission::uuid, r.ws::uuid, r.status, r.trigger, 3, CASE WHEN r.status = 'completed' THEN 100 ELSE 10 END,
       r.found, 0, r.dups, round(r.found * 0.10, 2), r.error, now() - r.days * interval '1 day',
       now() - r.days * interval '1 day', now() - r.days * interval '1 day' + interval '40 seconds'
  FROM (VALUES
    ('5c100000-0000-4000-8000-000000000001', '5c000000-0000-4000-8000-000000000001', '20000000-0000-4000-8000-000000000001', 'completed', 'schedule', 16, 0, 0, NULL),
    ('5c100000-0000-4000-8000-000000000002', '5c000000-0000-4000-8000-000000000001', '20000000-0000-4000-8000-000000000001', 'completed', 'schedule', 9, 0, 0, NULL),
    ('5c100000-0000-4000-8000-000000000003', '5c000000-0000-4000-8000-000000000001', '20000000-0000-4000-8000-000000000001', 'completed', 'manual', 2, 6, 0, NULL),
    ('5c100000-0000-4000-8000-000000000004', '5c000000-0000-4000-8000-000000000002', '20000000-0000-4000-8000-000000000001', 'failed', 'manual', 5, 0, 0, 'search_unavailable'),
    ('5c100000-0000-4000-8000-000000000005', '5c000000-0000-4000-8000-000000000003', '20000000-0000-4000-8000-000000000003', 'completed', 'schedule', 1, 3, 0, NULL)
  ) AS r(id, mission, ws, status, trigger, days, found, dups, error);

-- The candidates of the latest runs: the mission's best organisations of the catalogue, waiting for
-- review.
INSERT INTO public.kesto_candidates (workspace_id, mission_id, run_id, source_key, name, city, region, website, sport,
                                     company_type, league, contact_name, score, score_reason, status, created_at)
SELECT m.workspace_id, m.id, r.run_id::uuid, c.source_key, c.name, c.city, c.region, c.website, c.sport, c.company_type,
       c.league, c.contact_name, (kesto.score(c, m)).score, (kesto.score(c, m)).reason,
       'pending',
       now() - interval '2 days'
  FROM public.search_missions m
  JOIN (VALUES ('5c000000-0000-4000-8000-000000000001', '5c100000-0000-4000-8000-000000000003', 6),
               ('5c000000-0000-4000-8000-000000000003', '5c100000-0000-4000-8000-000000000005', 3)) AS r(mission_id, run_id, n)
    ON r.mission_id::uuid = m.id
 CROSS JOIN LATERAL (
   SELECT cat.*
     FROM kesto.catalogue cat
    WHERE (cat.sport = ANY (m.sport_filters) OR (cat.sport IS NULL AND cat.company_type = ANY (m.company_type_filters)))
      AND cat.region = ANY (m.region_filters) AND cat.website IS NOT NULL
    ORDER BY (kesto.score(cat, m)).score DESC, cat.source_key
    LIMIT r.n) c;

-- The costs of the runs.
INSERT INTO public.kesto_cost_ledger (workspace_id, mission_id, run_id, kind, amount, booked_at)
SELECT r.workspace_id, r.mission_id, r.id, 'candidate', 0.10, r.started_at
  FROM public.search_mission_runs r CROSS JOIN LATERAL generate_series(1, r.candidate_count)
 WHERE r.id::text LIKE '5c100000-%';

-- CRM demo data, generated set-based and deterministically (row n always gets the same values):
-- Vertrieb Nord has the default pipeline, 300 companies (sports clubs and event organisers of
-- northern Germany), about 470 contacts, 1,000 leads over every stage and status and their
-- timelines with entries of every type, and two documents; Vertrieb Süd has companies and contacts
-- but no pipeline; the other organization keeps a small CRM of its own.
--
-- Ids: companies 40000000-…-n, contacts 41000000-…-n, leads 42000000-…-n, pipelines 50000000-…,
-- stages 51000000-…, documents 52000000-…; timeline entries get ids derived from their content.
-- Rows 1–4 of companies, contact 1 and lead 1 were the tasks' demo links; instances that have them
-- already get them completed here.

-- Pipelines: Nord's default one and the other organization's; Süd has none.
INSERT INTO public.pipelines (id, workspace_id, name, is_default, is_active, created_by) VALUES
  ('50000000-0000-4000-8000-000000000001', '20000000-0000-4000-8000-000000000001', 'Vertriebspipeline', true, true,
   '30000000-0000-4000-8000-000000000001'),
  ('50000000-0000-4000-8000-000000000003', '20000000-0000-4000-8000-000000000003', 'Vertriebspipeline', true, true,
   '30000000-0000-4000-8000-000000000006');

INSERT INTO public.pipeline_stages (id, pipeline_id, workspace_id, name, stage_key, position, is_won, is_lost)
SELECT ('51000000-0000-4000-8000-000000000' || p.n || lpad(s.position::text, 2, '0'))::uuid,
       p.id, p.workspace_id, s.name, s.stage_key, s.position, s.is_won, s.is_lost
  FROM (VALUES (1, '50000000-0000-4000-8000-000000000001'::uuid, '20000000-0000-4000-8000-000000000001'::uuid),
               (3, '50000000-0000-4000-8000-000000000003'::uuid, '20000000-0000-4000-8000-000000000003'::uuid))
       AS p(n, id, workspace_id)
 CROSS JOIN crm.default_stages() s;

---------------------------------------------------------------------------------------------------
-- Companies

-- The tasks' four companies, completed (or created on a new instance).
INSERT INTO public.companies (id, workspace_id, name, legal_name, city, league, company_type, website, source_type,
                              created_at) VALUES
  ('40000000-0000-4000-8000-000000000001', '20000000-0000-4000-8000-000000000001', 'Hansa Sportpark GmbH',
   'Hansa Sportpark Betriebsgesellschaft mbH', 'Hamburg', NULL, 'venue', 'https://www.hansa-sportpark.de', 'referral',
   now() - interval '200 days'),
  ('40000000-0000-4000-8000-000000000002', '20000000-0000-4000-8000-000000000001', 'Kieler Eisbären e. V.', NULL, 'Kiel',
   'Oberliga Nord', 'sport_club', 'kieler-eisbaeren.de', 'event', now() - interval '190 days'),
  ('40000000-0000-4000-8000-000000000003', '20000000-0000-4000-8000-000000000002', 'Alpen Events AG', NULL, 'München',
   NULL, 'event_organizer', 'https://alpen-events.de', 'website', now() - interval '180 days'),
  ('40000000-0000-4000-8000-000000000004', '20000000-0000-4000-8000-000000000003', 'Fremd Arena', NULL, 'Köln', NULL,
   'arena', 'https://fremd-arena.example', 'manual', now() - interval '170 days')
ON CONFLICT (id) DO UPDATE SET legal_name = EXCLUDED.legal_name, league = EXCLUDED.league, website = EXCLUDED.website,
  source_type = EXCLUDED.source_type;

-- 300 companies of Vertrieb Nord: (club name, city) pairs are distinct for n = 0..299, so no name
-- repeats. Every fifth is an event organiser, every 25th has no website, every 40th a type written
-- as free text.
WITH words AS (
  SELECT ARRAY['Hamburg', 'Kiel', 'Lübeck', 'Bremen', 'Hannover', 'Rostock', 'Schwerin', 'Flensburg', 'Oldenburg',
               'Osnabrück', 'Lüneburg', 'Cuxhaven', 'Wilhelmshaven', 'Husum', 'Stade', 'Celle', 'Wismar',
               'Stralsund', 'Greifswald', 'Neumünster', 'Norderstedt', 'Elmshorn', 'Pinneberg', 'Bremerhaven',
               'Emden', 'Braunschweig', 'Wolfsburg', 'Hildesheim', 'Delmenhorst', 'Buxtehude'] AS cities,
         ARRAY['Eintracht', 'Blau-Weiß', 'Grün-Weiß', 'Rot-Weiß', 'Concordia', 'Germania', 'Fortuna', 'Viktoria',
               'Union', 'Borussia'] AS names,
         ARRAY['SV', 'TSV', 'FC', 'VfL', 'SC', 'TuS', 'VfB'] AS clubs,
         ARRAY['Fußball', 'Handball', 'Eishockey', 'Basketball', 'Volleyball', 'Hockey', 'Tennis', 'Rudern'] AS sports,
         ARRAY['Events GmbH', 'Veranstaltungen GmbH', 'Sportevents UG', 'Eventagentur KG', 'Stadtlauf e. V.'] AS organisers,
         ARRAY['Regionalliga Nord', 'Oberliga Hamburg', 'Oberliga Niedersachsen', 'Landesliga', 'Verbandsliga',
               '3. Liga', '2. Bundesliga', 'Handball-Bundesliga', 'DEL2', 'ProB'] AS leagues
), generated AS (
  SELECT n, cities[1 + n % 30] AS city, names[1 + n / 30] AS word, clubs[1 + n % 7] AS club,
         sports[1 + n % 8] AS sport, organisers[1 + n % 5] AS organiser, leagues[1 + (n * 3) % 10] AS league
    FROM words, generate_series(0, 299) AS n
), named AS (
  SELECT n, city, league,
         CASE WHEN n % 5 = 4 THEN word || ' ' || city || ' ' || organiser
              WHEN n % 8 IN (1, 2) THEN sport || '-Club ' || word || ' ' || city
              ELSE club || ' ' || word || ' ' || city END AS name,
         n % 5 = 4 AS organiser
    FROM generated
)
INSERT INTO public.companies (id, workspace_id, name, legal_name, city, league, company_type, website, source_type,
                              status, created_by, created_at)
SELECT ('40000000-0000-4000-8000-' || lpad((101 + n)::text, 12, '0'))::uuid,
       '20000000-0000-4000-8000-000000000001', name,
       CASE WHEN n % 6 = 0 THEN name || CASE WHEN organiser THEN '' ELSE ' von ' || (1890 + n % 120) END END,
       city,
       CASE WHEN organiser THEN NULL ELSE league END,
       CASE WHEN n % 40 = 7 THEN 'Sportverein'
            WHEN organiser THEN 'event_organizer'
            WHEN n % 23 = 5 THEN 'association'
            WHEN n % 31 = 3 THEN 'venue'
            ELSE 'sport_club' END,
       CASE WHEN n % 25 = 24 THEN NULL
            ELSE 'https://www.' || translate(lower(replace(replace(name, ' ', '-'), '.', '')), 'äöüß', 'aous') || '.de' END,
       (ARRAY['referral', 'website', 'event', 'cold_outreach', 'social_media', 'import', 'kesto', 'manual'])[1 + n % 8],
       CASE WHEN n % 50 = 49 THEN 'INACTIVE' ELSE 'ACTIVE' END,
       CASE WHEN n % 2 = 0 THEN '30000000-0000-4000-8000-000000000001'::uuid ELSE '30000000-0000-4000-8000-000000000002'::uuid END,
       now() - make_interval(days => 10 + (n * 7) % 360, hours => n % 24)
  FROM named;

-- Names that only match themselves when searched literally, a near-duplicate pair, a deleted
-- company, and companies of Vertrieb Süd and of the other organization.
INSERT INTO public.companies (id, workspace_id, name, city, league, company_type, website, source_type, created_at) VALUES
  ('40000000-0000-4000-8000-000000000011', '20000000-0000-4000-8000-000000000001', 'Sport_Events Nord GmbH', 'Hamburg', NULL,
   'event_organizer', 'https://sport-events-nord.de', 'website', now() - interval '40 days'),
  ('40000000-0000-4000-8000-000000000012', '20000000-0000-4000-8000-000000000001', '100% Handball Kiel e. V.', 'Kiel',
   'Oberliga Nord', 'sport_club', NULL, 'event', now() - interval '38 days'),
  ('40000000-0000-4000-8000-000000000013', '20000000-0000-4000-8000-000000000001', 'Nordlicht Arena Betriebs GmbH', 'Flensburg',
   NULL, 'arena', 'https://www.nordlicht-arena.de', 'cold_outreach', now() - interval '35 days'),
  ('40000000-0000-4000-8000-000000000014', '20000000-0000-4000-8000-000000000001', 'Nordlicht-Arena Flensburg', 'Flensburg',
   NULL, 'venue', NULL, 'kesto', now() - interval '12 days'),
  ('40000000-0000-4000-8000-000000000015', '20000000-0000-4000-8000-000000000001', 'Alte Sporthalle Kiel GmbH', 'Kiel',
   NULL, 'venue', NULL, 'manual', now() - interval '300 days'),
  ('40000000-0000-4000-8000-000000000021', '20000000-0000-4000-8000-000000000002', 'FC Alpenrose München', 'München',
   'Bayernliga', 'sport_club', 'https://fc-alpenrose.de', 'referral', now() - interval '90 days'),
  ('40000000-0000-4000-8000-000000000022', '20000000-0000-4000-8000-000000000002', 'Isar Lauf Events GmbH', 'München', NULL,
   'event_organizer', 'https://isarlauf.de', 'website', now() - interval '80 days'),
  ('40000000-0000-4000-8000-000000000023', '20000000-0000-4000-8000-000000000002', 'TSV Bergblick Rosenheim', 'Rosenheim',
   'Landesliga Süd', 'sport_club', NULL, 'event', now() - interval '70 days'),
  ('40000000-0000-4000-8000-000000000031', '20000000-0000-4000-8000-000000000003', 'Fremd Sportclub Köln', 'Köln', NULL,
   'sport_club', 'https://fremd-sportclub.example', 'manual', now() - interval '60 days');
UPDATE public.companies SET deleted_at = now() - interval '20 days' WHERE id = '40000000-0000-4000-8000-000000000015';

---------------------------------------------------------------------------------------------------
-- Contacts

INSERT INTO public.contacts (id, workspace_id, company_id, full_name, first_name, last_name, job_title, business_email,
                             business_phone, is_decision_maker) VALUES
  ('41000000-0000-4000-8000-000000000001', '20000000-0000-4000-8000-000000000001', '40000000-0000-4000-8000-000000000002',
   'Jana Jensen', 'Jana', 'Jensen', 'Geschäftsführerin', 'jana.jensen@kieler-eisbaeren.de', '+49 431 5550123', true),
  ('41000000-0000-4000-8000-000000000002', '20000000-0000-4000-8000-000000000001', '40000000-0000-4000-8000-000000000001',
   'Torben Hansen', 'Torben', 'Hansen', 'Geschäftsführer', 'torben.hansen@hansa-sportpark.de', '+49 40 5550188', true)
ON CONFLICT (id) DO UPDATE SET first_name = EXCLUDED.first_name, last_name = EXCLUDED.last_name,
  job_title = EXCLUDED.job_title, business_email = EXCLUDED.business_email, business_phone = EXCLUDED.business_phone,
  is_decision_maker = EXCLUDED.is_decision_maker;

-- One person per generated company (contact n works at company n), a second one at the first 150,
-- and 20 without a company. Every fourth has no e-mail, every fifth no phone, every third decides, every 17th asked
-- not to be contacted.
WITH words AS (
  SELECT ARRAY['Anna', 'Jonas', 'Lea', 'Finn', 'Marie', 'Paul', 'Sophie', 'Lukas', 'Hannah', 'Felix', 'Emma', 'Tim',
               'Mia', 'Jan', 'Lina', 'Niklas', 'Clara', 'Moritz', 'Frieda', 'Ole', 'Greta', 'Henrik', 'Ida', 'Malte'] AS firsts,
         ARRAY['Hansen', 'Petersen', 'Jensen', 'Schulz', 'Möller', 'Schröder', 'Meyer', 'Wagner', 'Becker', 'Hoffmann',
               'Koch', 'Richter', 'Krüger', 'Lange', 'Brandt', 'Thomsen', 'Nielsen', 'Carstens', 'Lorenzen', 'Voß',
               'Hinrichs', 'Ahrens', 'Jacobsen', 'Kühl', 'Claußen'] AS lasts,
         ARRAY['Vorstand', 'Geschäftsführung', 'Marketingleitung', 'Sponsoring', 'Teammanager', 'Vereinsvorsitz',
               'Kassenwart', 'Eventmanagerin', 'Pressesprecher', 'Projektleitung'] AS titles
), people AS (
  SELECT k, CASE WHEN k < 450 THEN 101 + (k % 300) END AS company_n,
         firsts[1 + (k * 5) % 24] AS first_name, lasts[1 + (k * 7) % 25] AS last_name, titles[1 + k % 10] AS title
    FROM words, generate_series(0, 469) AS k
)
INSERT INTO public.contacts (id, workspace_id, company_id, full_name, first_name, last_name, job_title, business_email,
                             business_phone, is_decision_maker, do_not_contact, source_type, created_at)
SELECT ('41000000-0000-4000-8000-' || lpad((101 + k)::text, 12, '0'))::uuid,
       '20000000-0000-4000-8000-000000000001',
       CASE WHEN company_n IS NOT NULL THEN ('40000000-0000-4000-8000-' || lpad(company_n::text, 12, '0'))::uuid END,
       first_name || ' ' || last_name, first_name, last_name,
       CASE WHEN k % 7 = 6 THEN NULL ELSE title END,
       CASE WHEN k % 4 = 3 THEN NULL
            ELSE translate(lower(first_name || '.' || last_name), 'äöüß', 'aous') || '@'
                 || coalesce(substring(c.website FROM '^https://www\.(.*)$'), 'mail-nord.de') END,
       CASE WHEN k % 5 = 4 THEN NULL ELSE '+49 ' || (400 + k % 90) || ' ' || lpad(((k * 7919) % 1000000)::text, 6, '0') END,
       k % 3 = 0, k % 17 = 16,
       (ARRAY['referral', 'website', 'event', 'import', 'manual'])[1 + k % 5],
       now() - make_interval(days => 5 + (k * 11) % 350)
  FROM people
  LEFT JOIN public.companies c ON c.id = ('40000000-0000-4000-8000-' || lpad(company_n::text, 12, '0'))::uuid;

INSERT INTO public.contacts (id, workspace_id, company_id, full_name, first_name, last_name, job_title, business_email,
                             business_phone, is_decision_maker) VALUES
  ('41000000-0000-4000-8000-000000000021', '20000000-0000-4000-8000-000000000002', '40000000-0000-4000-8000-000000000021',
   'Xaver Huber', 'Xaver', 'Huber', 'Präsident', 'x.huber@fc-alpenrose.de', '+49 89 5550101', true),
  ('41000000-0000-4000-8000-000000000022', '20000000-0000-4000-8000-000000000002', '40000000-0000-4000-8000-000000000022',
   'Resi Obermaier', 'Resi', 'Obermaier', 'Eventleitung', 'resi@isarlauf.de', NULL, false),
  ('41000000-0000-4000-8000-000000000031', '20000000-0000-4000-8000-000000000003', '40000000-0000-4000-8000-000000000031',
   'Fritz Fremd', 'Fritz', 'Fremd', 'Vorstand', 'fritz@fremd-sportclub.example', NULL, true);
-- One who left: deleted, still readable by id.
UPDATE public.contacts SET deleted_at = now() - interval '15 days' WHERE id = '41000000-0000-4000-8000-000000000569';

---------------------------------------------------------------------------------------------------
-- Leads

-- The tasks' lead, completed: anna's lead at Hansa Sportpark, in negotiation, with everything set.
INSERT INTO public.leads (id, workspace_id, company_id, score, created_at) VALUES
  ('42000000-0000-4000-8000-000000000001', '20000000-0000-4000-8000-000000000001', '40000000-0000-4000-8000-000000000001',
   82, now() - interval '60 days')
ON CONFLICT (id) DO NOTHING;
UPDATE public.leads
   SET pipeline_id = '50000000-0000-4000-8000-000000000001', pipeline_stage_id = '51000000-0000-4000-8000-000000000107',
       status = 'ACTIVE', priority = 'HIGH', score = 82,
       score_reason = 'Neuer Hallenboden geplant, Budget für Bandenwerbung 2027 bestätigt.',
       potential_value = 12500, next_action = 'Angebot für Bandenwerbung nachfassen',
       next_action_at = date_trunc('day', now()) + interval '1 day 10 hours',
       assigned_to = '30000000-0000-4000-8000-000000000001', source_type = 'referral',
       primary_contact_id = '41000000-0000-4000-8000-000000000002', created_by = '30000000-0000-4000-8000-000000000001'
 WHERE id = '42000000-0000-4000-8000-000000000001';

-- 999 leads of Vertrieb Nord (n = 0..998, ids from 101): a lead at each company in turn (every 97th
-- without a company), stages spread over the pipeline with status to match, scores, values and next
-- steps with gaps, owners anna, ben, lena or nobody, every 53rd deleted.
WITH generated AS (
  SELECT n,
         CASE WHEN n % 97 = 50 THEN NULL ELSE 101 + (n * 7) % 300 END AS company_n,
         -- stage: new 16 %, researched 12 %, ready 10 %, contacted 16 %, meeting 10 %, proposal 10 %,
         -- negotiation 8 %, won 10 %, lost 8 %
         (ARRAY[1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5,
                6, 6, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8, 8, 9, 9, 9, 9])[1 + (n * 31) % 50] AS stage
    FROM generate_series(0, 998) AS n
)
INSERT INTO public.leads (id, workspace_id, company_id, primary_contact_id, pipeline_id, pipeline_stage_id,
                          reopen_stage_id, status, status_reason, priority, score, score_reason, potential_value,
                          next_action, next_action_at, assigned_to, source_type, created_by, created_at, updated_at,
                          deleted_at)
SELECT ('42000000-0000-4000-8000-' || lpad((101 + n)::text, 12, '0'))::uuid,
       '20000000-0000-4000-8000-000000000001',
       ('40000000-0000-4000-8000-' || lpad(company_n::text, 12, '0'))::uuid,
       CASE WHEN company_n IS NOT NULL AND n % 3 <> 2
            THEN ('41000000-0000-4000-8000-' || lpad((company_n)::text, 12, '0'))::uuid END,
       '50000000-0000-4000-8000-000000000001',
       ('51000000-0000-4000-8000-0000000001' || lpad(stage::text, 2, '0'))::uuid,
       CASE WHEN stage >= 8 THEN ('51000000-0000-4000-8000-0000000001' || lpad((4 + n % 4)::text, 2, '0'))::uuid END,
       CASE WHEN stage = 8 THEN 'WON' WHEN stage = 9 THEN 'LOST'
            WHEN n % 29 = 3 THEN 'DO_NOT_CONTACT' WHEN n % 11 = 4 THEN 'ON_HOLD' ELSE 'ACTIVE' END,
       CASE WHEN stage = 9 THEN (ARRAY['Preis', 'Wettbewerber', 'Kein Bedarf', 'Kein Budget', 'Keine Rückmeldung'])[1 + n % 5]
            WHEN stage <> 8 AND n % 11 = 4 THEN 'Saisonpause, im Frühjahr wieder melden' END,
       (ARRAY['MEDIUM', 'LOW', 'MEDIUM', 'HIGH', 'MEDIUM', 'URGENT', 'HIGH', 'LOW'])[1 + n % 8],
       CASE WHEN n % 6 = 5 THEN NULL ELSE (n * 37) % 101 END,
       CASE WHEN n % 6 = 5 THEN NULL
            ELSE (ARRAY['Großer Verein mit eigener Halle', 'Hat nach Bandenwerbung gefragt', 'Neue Tribüne im Bau',
                        'Sponsoringvertrag läuft aus', 'Veranstaltet jährlich ein Turnier', 'Kaum Reichweite'])[1 + n % 6] END,
       CASE WHEN n % 4 = 3 THEN NULL ELSE (1 + (n * 7919) % 120) * 250 END,
       CASE WHEN n % 5 = 4 THEN NULL
            ELSE (ARRAY['Rückruf vereinbaren', 'Angebot schicken', 'Termin vor Ort', 'Unterlagen nachreichen',
                        'Entscheider anrufen', 'Vertrag zur Unterschrift senden', 'Saisonplanung abfragen'])[1 + n % 7] END,
       CASE WHEN n % 5 = 4 OR n % 3 = 2 THEN NULL
            WHEN n % 3 = 0 THEN date_trunc('day', now()) - make_interval(days => 1 + n % 20) + interval '10 hours'
            ELSE date_trunc('day', now()) + make_interval(days => 1 + n % 30) + interval '11 hours' END,
       (ARRAY['30000000-0000-4000-8000-000000000001', '30000000-0000-4000-8000-000000000002',
              '30000000-0000-4000-8000-000000000008', NULL])[1 + n % 4]::uuid,
       CASE WHEN n % 9 = 8 THEN NULL
            ELSE (ARRAY['referral', 'website', 'event', 'referral', 'cold_outreach', 'website', 'event', 'referral',
                        'social_media', 'kesto', 'website', 'import', 'referral', 'event', 'manual', 'cold_outreach'])[1 + (n * 5) % 16] END,
       '30000000-0000-4000-8000-000000000001',
       now() - make_interval(days => (n * 13) % 180, hours => n % 24),
       now() - make_interval(days => (n * 13) % 180 / 2),
       CASE WHEN n % 53 = 52 THEN now() - make_interval(days => n % 10) END
  FROM generated;

-- The other organization's leads.
INSERT INTO public.leads (id, workspace_id, company_id, pipeline_id, pipeline_stage_id, status, priority, score,
                          potential_value, assigned_to, source_type) VALUES
  ('42000000-0000-4000-8000-000000000031', '20000000-0000-4000-8000-000000000003', '40000000-0000-4000-8000-000000000004',
   '50000000-0000-4000-8000-000000000003', '51000000-0000-4000-8000-000000000304', 'ACTIVE', 'HIGH', 77, 40000,
   '30000000-0000-4000-8000-000000000006', 'referral'),
  ('42000000-0000-4000-8000-000000000032', '20000000-0000-4000-8000-000000000003', '40000000-0000-4000-8000-000000000031',
   '50000000-0000-4000-8000-000000000003', '51000000-0000-4000-8000-000000000308', 'WON', 'MEDIUM', 91, 15000,
   '30000000-0000-4000-8000-000000000006', 'event');

---------------------------------------------------------------------------------------------------
-- Timelines: each lead's history as the functions would have written it, every entry type among
-- them (ids derived from lead and entry, times after the lead's creation).
WITH lead AS (
  SELECT l.*, c.name AS company_name, s.name AS stage_name, ct.full_name AS contact_name,
         ('x' || substr(md5(l.id::text), 1, 8))::bit(32)::int & 1023 AS h
    FROM public.leads l
    LEFT JOIN public.companies c ON c.id = l.company_id
    LEFT JOIN public.pipeline_stages s ON s.id = l.pipeline_stage_id
    LEFT JOIN public.contacts ct ON ct.id = l.primary_contact_id
   WHERE l.workspace_id IN ('20000000-0000-4000-8000-000000000001', '20000000-0000-4000-8000-000000000003')
), entry (lead_id, workspace_id, step, activity_type, title, description, author) AS (
  SELECT id, workspace_id, 1, 'LEAD_CREATED', 'Lead erstellt',
         CASE WHEN company_name IS NULL THEN 'Lead angelegt' ELSE 'Lead für ' || company_name || ' angelegt' END, created_by
    FROM lead
  UNION ALL
  SELECT id, workspace_id, 2, 'COMPANY_LINKED', 'Unternehmen verknüpft', company_name, created_by
    FROM lead WHERE company_name IS NOT NULL AND h % 4 = 0
  UNION ALL
  SELECT id, workspace_id, 3, 'CONTACT_LINKED', 'Kontakt verknüpft', contact_name, created_by
    FROM lead WHERE contact_name IS NOT NULL AND h % 2 = 0
  UNION ALL
  SELECT id, workspace_id, 4, 'ASSIGNEE_CHANGED', 'Zuständigkeit geändert', '– → ' || crm.person_name(assigned_to), created_by
    FROM lead WHERE assigned_to IS NOT NULL AND h % 2 = 1
  UNION ALL
  SELECT id, workspace_id, 5, 'SCORE_CHANGED', 'Score geändert', '– → ' || score || coalesce(': ' || score_reason, ''), assigned_to
    FROM lead WHERE score IS NOT NULL AND h % 3 = 0
  UNION ALL
  SELECT id, workspace_id, 6, 'PHONE_CALL', 'Telefonat',
         (ARRAY['Erstes Gespräch, Interesse an Bandenwerbung', 'Mailbox, Rückruf erbeten', 'Budget wird im Vorstand besprochen',
                'Termin für die Hallenbegehung abgestimmt'])[1 + h % 4], assigned_to
    FROM lead WHERE h % 5 = 1
  UNION ALL
  SELECT id, workspace_id, 7, 'STAGE_CHANGED', 'Stufe geändert',
         'New → ' || CASE WHEN status IN ('WON', 'LOST') THEN 'Negotiation' ELSE stage_name END, assigned_to
    FROM lead WHERE stage_name IS NOT NULL AND stage_name <> 'New'
  UNION ALL
  SELECT id, workspace_id, 8, 'VALUE_CHANGED', 'Wert geändert', 'null → ' || potential_value::text, assigned_to
    FROM lead WHERE potential_value IS NOT NULL AND h % 3 = 1
  UNION ALL
  SELECT id, workspace_id, 9, 'NOTE', CASE WHEN h % 2 = 0 THEN 'Gesprächsnotiz' END,
         (ARRAY['Ansprechpartner wechselt zur neuen Saison.', 'Interesse an LED-Bande und Trikotsponsoring.',
                'Vorstandssitzung am Monatsende abwarten.', 'Möchte Referenzen von anderen Vereinen sehen.',
                'Hallenbelegung prüfen, bevor ein Termin angeboten wird.'])[1 + h % 5], assigned_to
    FROM lead WHERE h % 4 = 2
  UNION ALL
  SELECT id, workspace_id, 10, 'LEAD_UPDATED', 'Nächster Schritt',
         'Nächster Schritt: ' || next_action || coalesce(' (fällig am ' || crm.date_text(next_action_at) || ')', ''), assigned_to
    FROM lead WHERE next_action IS NOT NULL AND h % 3 = 2
  UNION ALL
  SELECT id, workspace_id, 11, 'STAGE_CHANGED', 'Stufe geändert', 'Negotiation → ' || stage_name, assigned_to
    FROM lead WHERE status IN ('WON', 'LOST')
  UNION ALL
  SELECT id, workspace_id, 12, 'STATUS_CHANGED', 'Status geändert', 'ACTIVE → ' || status || coalesce(': ' || status_reason, ''),
         assigned_to
    FROM lead WHERE status <> 'ACTIVE'
  UNION ALL
  SELECT id, workspace_id, 13, 'COMPANY_UPDATED', 'Unternehmen geändert', company_name || ': Website, Liga', created_by
    FROM lead WHERE company_name IS NOT NULL AND h % 10 = 3
)
INSERT INTO public.lead_activities (id, workspace_id, lead_id, activity_type, title, description, occurred_at, created_by,
                                    created_at, updated_at)
SELECT md5(e.lead_id::text || '/' || e.step)::uuid, e.workspace_id, e.lead_id, e.activity_type, e.title, e.description,
       t.at, e.author, t.at, t.at
  FROM entry e
  JOIN public.leads l ON l.id = e.lead_id
 CROSS JOIN LATERAL (SELECT l.created_at + (least(now() - l.created_at, interval '90 days') * e.step / 14) AS at) t;

-- The Hansa Sportpark lead's longer history: calls and notes of the last weeks, more than one page.
INSERT INTO public.lead_activities (id, workspace_id, lead_id, activity_type, title, description, occurred_at, created_by,
                                    created_at, updated_at)
SELECT md5('hansa/' || i)::uuid, '20000000-0000-4000-8000-000000000001', '42000000-0000-4000-8000-000000000001',
       CASE WHEN i % 2 = 0 THEN 'PHONE_CALL' ELSE 'NOTE' END,
       CASE WHEN i % 2 = 0 THEN 'Telefonat' WHEN i % 4 = 1 THEN 'Gesprächsnotiz' END,
       (ARRAY['Torben Hansen fragt nach Referenzen aus der Oberliga.', 'Rückruf wegen Montageterminen.',
              'Hallenplan erhalten, Längsseite 48 m frei.', 'Budgetfreigabe im Aufsichtsrat angekündigt.',
              'Preis für zwei Saisons gewünscht.', 'Kurz abgestimmt: Angebot kommt diese Woche.'])[1 + i % 6],
       t.at, '30000000-0000-4000-8000-000000000001', t.at, t.at
  FROM generate_series(1, 24) AS i
 CROSS JOIN LATERAL (SELECT now() - interval '50 days' + make_interval(days => 2 * i, hours => 9 + i % 8) AS at) t;

---------------------------------------------------------------------------------------------------
-- Documents of anna's lead at Hansa Sportpark: the files lie in anna's folder of Vertrieb Nord
-- (their bytes are in backend/sql/seed/objects/, copied into the instance's storage by
-- scripts/backend); one was registered without a size. A document of the other organization.
INSERT INTO storage.objects (id, bucket_id, name, owner, workspace_id, size_bytes, mime_type, created_at) VALUES
  ('53000000-0000-4000-8000-000000000001', 'capture-uploads',
   '20000000-0000-4000-8000-000000000001/30000000-0000-4000-8000-000000000001/Angebot Bandenwerbung Hansa Sportpark.pdf',
   '30000000-0000-4000-8000-000000000001', '20000000-0000-4000-8000-000000000001', 684, 'application/pdf',
   now() - interval '9 days'),
  ('53000000-0000-4000-8000-000000000002', 'capture-uploads',
   '20000000-0000-4000-8000-000000000001/30000000-0000-4000-8000-000000000001/Gesprächsnotiz Hallenbegehung.txt',
   '30000000-0000-4000-8000-000000000001', '20000000-0000-4000-8000-000000000001', 233, 'text/plain',
   now() - interval '3 days'),
  ('53000000-0000-4000-8000-000000000003', 'capture-uploads',
   '20000000-0000-4000-8000-000000000003/30000000-0000-4000-8000-000000000006/Fremd Vertrag.txt',
   '30000000-0000-4000-8000-000000000006', '20000000-0000-4000-8000-000000000003', 24, 'text/plain', now() - interval '5 days');

INSERT INTO public.documents (id, workspace_id, lead_id, company_id, storage_path, file_name, mime_type, size_bytes, summary,
                              created_by, created_at)
SELECT ('52000000-0000-4000-8000-00000000000' || right(o.id::text, 1))::uuid, o.workspace_id,
       CASE WHEN o.workspace_id = '20000000-0000-4000-8000-000000000001' THEN '42000000-0000-4000-8000-000000000001'
            ELSE '42000000-0000-4000-8000-000000000031' END::uuid,
       CASE WHEN o.workspace_id = '20000000-0000-4000-8000-000000000001' THEN '40000000-0000-4000-8000-000000000001'
            ELSE '40000000-0000-4000-8000-000000000004' END::uuid,
       o.name, split_part(o.name, '/', 3), o.mime_type,
       CASE WHEN o.mime_type = 'application/pdf' THEN o.size_bytes END,
       CASE WHEN o.mime_type = 'application/pdf' THEN 'Angebot über 48 m LED-Bande für die Saison 2027, gültig bis Monatsende.' END,
       o.owner, o.created_at
  FROM storage.objects o WHERE o.id::text LIKE '53000000-%';

INSERT INTO public.lead_activities (id, workspace_id, lead_id, activity_type, title, description, occurred_at, created_by,
                                    created_at, updated_at)
SELECT md5(d.id::text)::uuid, d.workspace_id, d.lead_id, 'DOCUMENT_ADDED', d.file_name, d.summary, d.created_at, d.created_by,
       d.created_at, d.created_at
  FROM public.documents d WHERE d.id::text LIKE '52000000-%';

-- The demo appointments (demo_calendar.sql, seeded before this file) get their companies, contacts
-- and leads.
UPDATE public.calendar_events e
   SET company_id = ('40000000-0000-4000-8000-' || lpad(link.company::text, 12, '0'))::uuid,
       contact_id = ('41000000-0000-4000-8000-' || lpad(link.contact::text, 12, '0'))::uuid,
       lead_id = ('42000000-0000-4000-8000-' || lpad(link.lead::text, 12, '0'))::uuid
  FROM (VALUES (2, 1, NULL, NULL), (3, 2, 1, NULL), (4, 1, NULL, 1), (5, 1, NULL, 1), (10, 2, 1, NULL),
               (14, 2, 1, NULL), (16, 2, NULL, NULL), (17, 3, NULL, NULL), (18, 4, NULL, NULL))
       AS link(event, company, contact, lead)
 WHERE e.id = ('44000000-0000-4000-8000-' || lpad(link.event::text, 12, '0'))::uuid;

-- The stand-in of the outside search that prospecting asks: a fixed catalogue of invented German
-- clubs, event organisers and venues with what a search would find out about them (league,
-- spectators, website, a contact). Generated set-based and deterministically, so every instance
-- finds the same organisations.
CREATE TABLE kesto.catalogue (
  source_key text PRIMARY KEY,
  name text NOT NULL UNIQUE,
  city text NOT NULL,
  region text NOT NULL,
  sport text,                -- null for organisers and venues
  company_type text NOT NULL CHECK (company_type IN ('Sportverein', 'Veranstalter')),
  crm_company_type text NOT NULL,
  league text,
  spectators integer NOT NULL,
  website text,
  contact_name text
);

WITH cities(city, region, n) AS (
  SELECT c.city, c.region, c.ord::integer FROM unnest(
    ARRAY['Kiel', 'Lübeck', 'Flensburg', 'Neumünster', 'Norderstedt', 'Husum', 'Hamburg', 'Bremen', 'Bremerhaven',
          'Hannover', 'Braunschweig', 'Oldenburg', 'Osnabrück', 'Lüneburg', 'Rostock', 'Schwerin', 'Stralsund',
          'Greifswald', 'Berlin', 'Potsdam', 'Cottbus', 'Leipzig', 'Dresden', 'Chemnitz', 'Magdeburg', 'Halle (Saale)',
          'Erfurt', 'Jena', 'Köln', 'Düsseldorf', 'Dortmund', 'Münster', 'Bielefeld', 'Frankfurt am Main', 'Kassel',
          'Wiesbaden', 'Mainz', 'Koblenz', 'Saarbrücken', 'Homburg', 'Stuttgart', 'Mannheim', 'Freiburg im Breisgau',
          'Karlsruhe', 'München', 'Nürnberg', 'Augsburg', 'Regensburg', 'Würzburg', 'Göttingen'],
    ARRAY['Schleswig-Holstein', 'Schleswig-Holstein', 'Schleswig-Holstein', 'Schleswig-Holstein', 'Schleswig-Holstein',
          'Schleswig-Holstein', 'Hamburg', 'Bremen', 'Bremen', 'Niedersachsen', 'Niedersachsen', 'Niedersachsen',
          'Niedersachsen', 'Niedersachsen', 'Mecklenburg-Vorpommern', 'Mecklenburg-Vorpommern',
          'Mecklenburg-Vorpommern', 'Mecklenburg-Vorpommern', 'Berlin', 'Brandenburg', 'Brandenburg', 'Sachsen',
          'Sachsen', 'Sachsen', 'Sachsen-Anhalt', 'Sachsen-Anhalt', 'Thüringen', 'Thüringen', 'Nordrhein-Westfalen',
          'Nordrhein-Westfalen', 'Nordrhein-Westfalen', 'Nordrhein-Westfalen', 'Nordrhein-Westfalen', 'Hessen', 'Hessen',
          'Hessen', 'Rheinland-Pfalz', 'Rheinland-Pfalz', 'Saarland', 'Saarland', 'Baden-Württemberg',
          'Baden-Württemberg', 'Baden-Württemberg', 'Baden-Württemberg', 'Bayern', 'Bayern', 'Bayern', 'Bayern', 'Bayern',
          'Niedersachsen']
  ) WITH ORDINALITY AS c(city, region, ord)
),
-- Eight organisations per city: the five sports, an organiser, a venue and a second football club.
kinds(k, sport, company_type, crm_type, prefixes, suffixes, leagues) AS (VALUES
  (1, 'Fußball', 'Sportverein', 'sports_club', ARRAY['SV', 'FC', 'TSV', 'SpVgg'], ARRAY['Blau-Weiß', 'Grün-Gelb', 'Eintracht', 'Viktoria'],
   ARRAY['Regionalliga Nord', 'Oberliga', 'Landesliga', '3. Liga']),
  (2, 'Handball', 'Sportverein', 'sports_club', ARRAY['HSG', 'HC', 'SG', 'HV'], ARRAY['Möwen', 'Störche', 'Löwen', 'Kraniche'],
   ARRAY['2. Bundesliga', '3. Liga', 'Oberliga', 'Regionalliga']),
  (3, 'Basketball', 'Sportverein', 'sports_club', ARRAY['BC', 'BBC', 'TuS', 'SC'], ARRAY['Falcons', 'Hafenkräne', 'Towers', 'Dolphins'],
   ARRAY['ProB', 'ProA', '1. Regionalliga', '2. Regionalliga']),
  (4, 'Volleyball', 'Sportverein', 'sports_club', ARRAY['VC', 'SC', 'VfL', 'TV'], ARRAY['Volleys', 'Küstenwind', 'Sterne', 'Wellen'],
   ARRAY['2. Bundesliga', '3. Liga', 'Regionalliga', 'Dritte Liga Nord']),
  (5, 'Eishockey', 'Sportverein', 'sports_club', ARRAY['EHC', 'ESC', 'EC', 'ERC'], ARRAY['Nordlichter', 'Wölfe', 'Seeadler', 'Piraten'],
   ARRAY['Oberliga Nord', 'Regionalliga', 'DEL2', 'Landesliga']),
  (6, NULL, 'Veranstalter', 'event_organizer', ARRAY['Konzertkontor', 'Eventhaus', 'Veranstaltungsbüro', 'Festivalwerk'],
   ARRAY['GmbH', 'GmbH & Co. KG', 'UG', 'e. K.'], ARRAY[NULL, NULL, NULL, NULL]::text[]),
  (7, NULL, 'Veranstalter', 'venue', ARRAY['Arena', 'Stadthalle', 'Sportforum', 'Eventhalle'],
   ARRAY['Betriebs GmbH', 'Betriebsgesellschaft mbH', 'GmbH', 'Management GmbH'], ARRAY[NULL, NULL, NULL, NULL]::text[]),
  (8, 'Fußball', 'Sportverein', 'sports_club', ARRAY['FSV', 'VfR', 'SC', 'BSV'], ARRAY['Germania', 'Union', 'Borussia', 'Concordia'],
   ARRAY['Oberliga', 'Landesliga', 'Regionalliga Nord', 'Bezirksliga'])
),
rows AS (
  SELECT c.city, c.region, k.*, (c.n * 8 + k.k) AS seq, (c.n * 31 + k.k * 17) AS h
    FROM cities c CROSS JOIN kinds k
),
named AS (
  SELECT r.*,
         CASE WHEN r.k IN (6, 7) THEN r.prefixes[1 + r.h % 4] || ' ' || r.city || ' ' || r.suffixes[1 + (r.h / 4) % 4]
              ELSE r.prefixes[1 + r.h % 4] || ' ' || r.suffixes[1 + (r.h / 4) % 4] || ' ' || r.city END AS org_name
    FROM rows r
)
INSERT INTO kesto.catalogue (source_key, name, city, region, sport, company_type, crm_company_type, league, spectators,
                             website, contact_name)
SELECT 'cat-' || lpad(n.seq::text, 4, '0'), n.org_name, n.city, n.region, n.sport, n.company_type, n.crm_type,
       n.leagues[1 + (n.h / 3) % 4],
       150 + (n.h * 97) % 2850,
       CASE WHEN n.h % 7 = 3 THEN NULL
            ELSE 'https://www.' || trim(BOTH '-' FROM regexp_replace(
                   translate(lower(n.org_name), 'äöüß', 'aous'), '[^a-z0-9]+', '-', 'g')) || '.de' END,
       CASE WHEN n.h % 3 = 1 THEN NULL
            ELSE (ARRAY['Jana', 'Lars', 'Meike', 'Sönke', 'Britta', 'Hauke', 'Frauke', 'Jannik'])[1 + n.h % 8] || ' '
                 || (ARRAY['Petersen', 'Hansen', 'Jensen', 'Thomsen', 'Carstensen', 'Lorenzen', 'Schröder', 'Claußen'])[1 + (n.h / 8) % 8] END
  FROM named n;

CALL rivo_meta.finalize();

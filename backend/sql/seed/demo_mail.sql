-- Demo mail: the shared mailbox of "Vertrieb Nord" with a few dozen conversations of the last two
-- weeks — requests and appointment wishes from known contacts, unknown senders, invoices,
-- newsletters and automatic mail — with their summaries, labels, suggestions (open and created on
-- their own), drafts waiting for approval and sent replies. The mailbox has no stored password, so
-- the job runner leaves it alone and the app shows mail without any server; it can neither fetch
-- nor send, and its status says so (the last fetch failed: mailbox_not_connected). Ids are derived
-- from fixed names, times from the moment of seeding.

-- Contacts the mailbox knows, their companies and leads.
INSERT INTO public.companies (id, workspace_id, name, city, company_type, website)
SELECT md5('rivo-demo-mail-company-' || key)::uuid, '20000000-0000-4000-8000-000000000001', name, city, kind, website
  FROM (VALUES
    ('nordlicht', 'Nordlicht Events GmbH', 'Kiel', 'event_organizer', 'https://nordlicht-events.de'),
    ('eiderstedt', 'TSV Eiderstedt 1921 e. V.', 'Tönning', 'sport_club', 'https://tsv-eiderstedt.de'),
    ('ostsee', 'Ostsee Arena Lübeck GmbH', 'Lübeck', 'arena', 'https://ostsee-arena.de'),
    ('hafenfest', 'Flensburger Hafenfest e. V.', 'Flensburg', 'event_organizer', 'https://hafenfest-flensburg.de'),
    ('husum', 'Husumer Messe & Kongress GmbH', 'Husum', 'venue', 'https://husum-messe.de')
  ) AS c(key, name, city, kind, website);

INSERT INTO public.contacts (id, workspace_id, company_id, full_name, first_name, last_name, job_title, business_email)
SELECT md5('rivo-demo-mail-contact-' || key)::uuid, '20000000-0000-4000-8000-000000000001',
       md5('rivo-demo-mail-company-' || company)::uuid, first || ' ' || last, first, last, title, email
  FROM (VALUES
    ('petersen', 'nordlicht', 'Frauke', 'Petersen', 'Geschäftsführerin', 'frauke.petersen@nordlicht-events.de'),
    ('hansen', 'eiderstedt', 'Sönke', 'Hansen', 'Vorstand Marketing', 'soenke.hansen@tsv-eiderstedt.de'),
    ('brandt', 'ostsee', 'Kathrin', 'Brandt', 'Leiterin Vermarktung', 'k.brandt@ostsee-arena.de'),
    ('richter', 'hafenfest', 'Malte', 'Richter', 'Organisation', 'malte.richter@hafenfest-flensburg.de'),
    ('lorenzen', 'husum', 'Birte', 'Lorenzen', 'Projektleitung', 'b.lorenzen@husum-messe.de')
  ) AS c(key, company, first, last, title, email);

INSERT INTO public.leads (id, workspace_id, company_id, primary_contact_id, assigned_to, score, priority)
SELECT md5('rivo-demo-mail-lead-' || key)::uuid, '20000000-0000-4000-8000-000000000001',
       md5('rivo-demo-mail-company-' || key)::uuid, md5('rivo-demo-mail-contact-' || contact)::uuid, owner::uuid, score, prio
  FROM (VALUES
    ('nordlicht', 'petersen', '30000000-0000-4000-8000-000000000001', 78, 'HIGH'),
    ('eiderstedt', 'hansen', '30000000-0000-4000-8000-000000000002', 64, 'MEDIUM'),
    ('ostsee', 'brandt', '30000000-0000-4000-8000-000000000001', 85, 'URGENT'),
    ('husum', 'lorenzen', '30000000-0000-4000-8000-000000000002', 52, 'MEDIUM')
  ) AS l(key, contact, owner, score, prio);

INSERT INTO public.email_accounts (id, workspace_id, provider, email_address, display_name, imap_host, imap_port, username,
                                   sync_status, last_sync_at, last_error_code, last_error_at, connected_by, created_at)
VALUES ('46000000-0000-4000-8000-000000000001', '20000000-0000-4000-8000-000000000001', 'imap',
        'vertrieb-nord@belura-demo.de', 'Vertrieb Nord', 'imap.ionos.de', 993, 'vertrieb-nord@belura-demo.de',
        'error', now() - interval '3 minutes', 'mailbox_not_connected', now(),
        '30000000-0000-4000-8000-000000000001', now() - interval '30 days');

-- Conversations: number, subject, the other party (address, name, contact key), label, summary,
-- read, automatic (and why).
CREATE TEMPORARY TABLE demo_threads (n int, subject text, email text, name text, contact text, label text,
                                     summary text, is_read boolean, automatic text) ON COMMIT DROP;
INSERT INTO demo_threads VALUES
  (1, 'Anfrage Bandenwerbung Saison 2027', 'soenke.hansen@tsv-eiderstedt.de', 'Sönke Hansen', 'hansen', 'Angebot',
   'Sönke Hansen (TSV Eiderstedt 1921 e. V.): Wir möchten zur Saison 2027 die Bandenwerbung in unserer Halle neu vergeben. Könnten Sie uns ein Angebot für zwölf Bandenmeter schicken?', false, NULL),
  (2, 'Terminvorschlag: Besichtigung Ostsee Arena', 'k.brandt@ostsee-arena.de', 'Kathrin Brandt', 'brandt', 'Terminwunsch',
   'Kathrin Brandt (Ostsee Arena Lübeck GmbH): Gern zeigen wir Ihnen die neuen Logen vor Ort. Hätten Sie nächsten Dienstag um 10 Uhr Zeit für eine Besichtigung?', false, NULL),
  (3, 'Rückrufbitte – Sommerfest Nordlicht', 'frauke.petersen@nordlicht-events.de', 'Frauke Petersen', 'petersen', 'Rückruf',
   'Frauke Petersen (Nordlicht Events GmbH): Bitte rufen Sie mich zurück, es geht um die Bühnenpartner für unser Sommerfest am Kieler Hafen.', false, NULL),
  (4, 'Rechnung 2026-0417', 'buchhaltung@druckerei-moeller.de', 'Druckerei Möller', NULL, 'Rechnung',
   'Druckerei Möller: Anbei erhalten Sie die Rechnung 2026-0417 über die Roll-ups und Flyer für die Messe Nord.', true, NULL),
  (5, 'Neues aus dem Landessportverband – Dezember', 'newsletter@landessport-nord.de', 'Landessport Nord', NULL, 'Newsletter',
   'Newsletter von Landessport Nord: „Neues aus dem Landessportverband – Dezember“', true, 'list-unsubscribe'),
  (6, 'Abwesenheitsnotiz: Re: Angebot Hallenwerbung', 'm.schulz@sportpark-rendsburg.de', 'Martin Schulz', NULL, 'Automatische Nachricht',
   'Automatische Nachricht von Martin Schulz: „Abwesenheitsnotiz: Re: Angebot Hallenwerbung“', true, 'auto-submitted'),
  (7, 'Ihre Zugangsdaten für das Ticketportal', 'noreply@ticketportal-nord.de', 'Ticketportal Nord', NULL, 'Automatische Nachricht',
   'Automatische Nachricht von Ticketportal Nord: „Ihre Zugangsdaten für das Ticketportal“', true, 'no-reply-sender'),
  (8, 'Anfrage: Catering und Bühne für Vereinsjubiläum', 'h.brodersen@web.de', 'Heike Brodersen', NULL, 'Anfrage',
   'Heike Brodersen: Unser Ruderverein feiert im Juni sein hundertjähriges Bestehen. Können Sie uns sagen, ob Sie Bühne und Catering für etwa 300 Gäste stellen?', false, NULL),
  (9, 'Kurze Frage zur Preisliste', 'joerg.feddersen@t-online.de', 'Jörg Feddersen', NULL, 'Angebot',
   'Jörg Feddersen: Gilt die Preisliste vom Herbst noch?', false, NULL),
  (10, 'Re: Angebot Hafenfest 2027', 'malte.richter@hafenfest-flensburg.de', 'Malte Richter', 'richter', 'Angebot',
   'Malte Richter (Flensburger Hafenfest e. V.): Vielen Dank für das Angebot. Der Vorstand stimmt am Donnerstag ab, bis dahin halten Sie uns bitte die Option auf die zweite Bühne frei.', true, NULL),
  (11, 'Messe Nord 2027: Standbestätigung', 'b.lorenzen@husum-messe.de', 'Birte Lorenzen', 'lorenzen', 'Sonstiges',
   'Birte Lorenzen (Husumer Messe & Kongress GmbH): Hiermit bestätigen wir Ihren Stand B14 in Halle 2 für die Messe Nord 2027.', true, NULL),
  (12, 'Einladung zum Partnerabend am 23. Januar', 'events@kieler-woche-partner.de', 'Partnerbüro Kieler Woche', NULL, 'Terminwunsch',
   'Partnerbüro Kieler Woche: Wir laden Sie herzlich zu unserem Partnerabend am 23. Januar um 18:30 Uhr ins Maritim ein. Vorgeschlagener Termin: Sa., 23.1., 18:30 Uhr.', false, NULL),
  (13, 'Re: Vertragsentwurf Trikotsponsoring', 'soenke.hansen@tsv-eiderstedt.de', 'Sönke Hansen', 'hansen', 'Sonstiges',
   'Sönke Hansen (TSV Eiderstedt 1921 e. V.): Der Vorstand hat den Entwurf durchgesehen, nur die Laufzeit möchten wir auf drei Jahre ändern.', true, NULL),
  (14, 'Rückruf wegen Hallenbelegung', 'lars.jacobsen@gmx.de', 'Lars Jacobsen', NULL, 'Rückruf',
   'Lars Jacobsen: Können Sie mich wegen der Hallenbelegung im Februar zurückrufen? Ich bin tagsüber unter 0461 558 23 erreichbar.', false, NULL),
  (15, 'Ihre Bestellung 48213 wurde versandt', 'versand@werbemittel24.de', 'Werbemittel24', NULL, 'Automatische Nachricht',
   'Automatische Nachricht von Werbemittel24: „Ihre Bestellung 48213 wurde versandt“', true, 'auto-submitted'),
  (16, 'Zahlungserinnerung: Rechnung 2026-0371', 'buchhaltung@zeltverleih-ostholstein.de', 'Zeltverleih Ostholstein', NULL, 'Rechnung',
   'Zeltverleih Ostholstein: Zu unserer Rechnung 2026-0371 konnten wir noch keinen Zahlungseingang feststellen.', false, NULL),
  (17, 'Loge im März verfügbar?', 'k.brandt@ostsee-arena.de', 'Kathrin Brandt', 'brandt', 'Anfrage',
   'Kathrin Brandt (Ostsee Arena Lübeck GmbH): Ein Kunde fragt nach einer Loge für das Heimspiel am 14. März. Können Sie mir bitte bis Freitag sagen, ob Ihr Kontingent noch frei ist?', false, NULL),
  (18, 'Danke für das Gespräch', 'frauke.petersen@nordlicht-events.de', 'Frauke Petersen', 'petersen', 'Sonstiges',
   'Frauke Petersen (Nordlicht Events GmbH): Vielen Dank für das gute Gespräch gestern, die Unterlagen habe ich an unser Team weitergegeben.', true, NULL),
  (19, 'Veranstaltungskalender Januar', 'info@eventkalender-sh.de', 'Eventkalender Schleswig-Holstein', NULL, 'Newsletter',
   'Newsletter von Eventkalender Schleswig-Holstein: „Veranstaltungskalender Januar“', true, 'list-unsubscribe'),
  (20, 'Anfrage Eventfläche für Firmenlauf', 'anna-lena.thomsen@nordbank-events.de', 'Anna-Lena Thomsen', NULL, 'Anfrage',
   'Anna-Lena Thomsen: Wir planen im Mai einen Firmenlauf mit rund 800 Teilnehmenden und suchen eine Fläche mit Start- und Zielbereich. Hätten Sie Interesse, uns ein Konzept vorzustellen?', false, NULL),
  (21, 'Terminbestätigung Mittwoch', 'b.lorenzen@husum-messe.de', 'Birte Lorenzen', 'lorenzen', 'Terminwunsch',
   'Birte Lorenzen (Husumer Messe & Kongress GmbH): Gern bestätige ich unser Treffen am Mittwoch um 14 Uhr bei uns in Husum.', true, NULL),
  (22, 'Ihr Angebot für die Saisoneröffnung', 'p.carstensen@fc-angeln.de', 'Peter Carstensen', NULL, 'Angebot',
   'Peter Carstensen: Ihr Angebot für die Saisoneröffnung liegt uns vor. Beim Budget müssten wir noch etwa zehn Prozent nachverhandeln.', false, NULL),
  (23, 'Webinar: Sponsoring rechtssicher gestalten', 'seminare@sportrecht-akademie.de', 'Sportrecht Akademie', NULL, 'Newsletter',
   'Newsletter von Sportrecht Akademie: „Webinar: Sponsoring rechtssicher gestalten“', true, 'precedence-bulk'),
  (24, 'Rückfrage zur Logistik am Aufbautag', 'malte.richter@hafenfest-flensburg.de', 'Malte Richter', 'richter', 'Anfrage',
   'Malte Richter (Flensburger Hafenfest e. V.): Können Sie uns bitte sagen, wann Ihre Technik am Aufbautag anliefert? Wir müssen die Zufahrt zum Kai freihalten.', false, NULL),
  (25, 'Unzustellbar: Angebot Frühjahrsmesse', 'mailer-daemon@belura-demo.de', 'Mail Delivery System', NULL, 'Automatische Nachricht',
   'Automatische Nachricht von Mail Delivery System: „Unzustellbar: Angebot Frühjahrsmesse“', true, 'no-reply-sender'),
  (26, 'Bitte um Rückruf – Kooperation Nachwuchsturnier', 'soenke.hansen@tsv-eiderstedt.de', 'Sönke Hansen', 'hansen', 'Rückruf',
   'Sönke Hansen (TSV Eiderstedt 1921 e. V.): Für unser Nachwuchsturnier zu Ostern suchen wir noch einen Partner. Rufen Sie mich bitte zurück, wenn Sie Interesse haben.', false, NULL),
  (27, 'Ausschreibung Stadtfest 2027', 'kultur@stadt-neumuenster.de', 'Kulturbüro Neumünster', NULL, 'Angebot',
   'Kulturbüro Neumünster: Für das Stadtfest 2027 schreiben wir die Bühnenvermarktung aus. Die Unterlagen finden Sie im Anhang, Angebote bitte bis Ende Januar.', true, NULL),
  (28, 'Fotos vom Hafenfest', 'malte.richter@hafenfest-flensburg.de', 'Malte Richter', 'richter', 'Sonstiges',
   'Malte Richter (Flensburger Hafenfest e. V.): Hier wie versprochen der Link zu den Fotos vom Hafenfest, gern auch für Ihre Referenzen.', true, NULL);

-- Messages: conversation, position, direction, hours ago, text. Inbound mail comes from the
-- conversation's other party, outbound from the mailbox (sent by Anna).
CREATE TEMPORARY TABLE demo_messages (n int, pos int, direction text, hours_ago numeric, body text) ON COMMIT DROP;
INSERT INTO demo_messages VALUES
  (1, 1, 'inbound', 5, E'Guten Tag Frau Albrecht,\n\nwir möchten zur Saison 2027 die Bandenwerbung in unserer Halle neu vergeben. Könnten Sie uns ein Angebot für zwölf Bandenmeter schicken? Gern auch mit einer Variante inklusive LED-Bande.\n\nViele Grüße\nSönke Hansen\nTSV Eiderstedt 1921 e. V.'),
  (2, 1, 'inbound', 7, E'Hallo Frau Albrecht,\n\ngern zeigen wir Ihnen die neuen Logen vor Ort. Hätten Sie nächsten Dienstag um 10 Uhr Zeit für eine Besichtigung? Wir könnten im Anschluss auch die Flächen im Foyer ansehen.\n\nMit freundlichen Grüßen\nDr. Kathrin Brandt\nOstsee Arena Lübeck GmbH'),
  (3, 1, 'inbound', 3, E'Hallo Frau Albrecht,\n\nbitte rufen Sie mich zurück, es geht um die Bühnenpartner für unser Sommerfest am Kieler Hafen. Ich bin heute bis 17 Uhr im Büro.\n\nBeste Grüße\nFrauke Petersen'),
  (4, 1, 'inbound', 50, E'Sehr geehrte Damen und Herren,\n\nanbei erhalten Sie die Rechnung 2026-0417 über die Roll-ups und Flyer für die Messe Nord. Der Betrag ist innerhalb von 14 Tagen fällig.\n\nMit freundlichen Grüßen\nIhre Buchhaltung\nDruckerei Möller'),
  (5, 1, 'inbound', 30, E'Liebe Vereine und Partner,\n\nin dieser Ausgabe: die Termine der Landesmeisterschaften, neue Förderprogramme für Vereinsheime und ein Rückblick auf die Ehrenamtsgala.\n\nNewsletter abbestellen: https://landessport-nord.de/abmelden'),
  (6, 1, 'inbound', 26, E'Vielen Dank für Ihre Nachricht. Ich bin bis zum 8. Januar nicht im Büro. In dringenden Fällen wenden Sie sich bitte an info@sportpark-rendsburg.de.\n\nMartin Schulz'),
  (7, 1, 'inbound', 75, E'Guten Tag,\n\nIhr Zugang zum Ticketportal Nord wurde eingerichtet. Benutzername: vertrieb-nord@belura-demo.de\n\nDiese Nachricht wurde automatisch erstellt. Bitte antworten Sie nicht auf diese E-Mail.'),
  (8, 1, 'inbound', 20, E'Guten Tag,\n\nunser Ruderverein feiert im Juni sein hundertjähriges Bestehen. Können Sie uns sagen, ob Sie Bühne und Catering für etwa 300 Gäste stellen? Über ein paar Informationen zu den Kosten würde ich mich freuen.\n\nViele Grüße\nHeike Brodersen\nRuderclub Schlei von 1926'),
  (9, 1, 'inbound', 9, E'Hallo,\n\ngilt die Preisliste vom Herbst noch?\n\nGruß\nJörg Feddersen'),
  (10, 1, 'outbound', 98, E'Hallo Herr Richter,\n\nwie besprochen erhalten Sie anbei unser Angebot für das Hafenfest 2027 mit zwei Bühnen und der Technik für den Kai.\n\nViele Grüße\nAnna Albrecht\nVertrieb Nord'),
  (10, 2, 'inbound', 46, E'Hallo Frau Albrecht,\n\nvielen Dank für das Angebot. Der Vorstand stimmt am Donnerstag ab, bis dahin halten Sie uns bitte die Option auf die zweite Bühne frei.\n\nViele Grüße\nMalte Richter'),
  (10, 3, 'outbound', 44, E'Hallo Herr Richter,\n\ndie Option halten wir Ihnen gern bis Freitag frei.\n\nViele Grüße\nAnna Albrecht'),
  (11, 1, 'inbound', 120, E'Sehr geehrte Damen und Herren,\n\nhiermit bestätigen wir Ihren Stand B14 in Halle 2 für die Messe Nord 2027. Die Aufbauzeiten senden wir Ihnen im Frühjahr.\n\nMit freundlichen Grüßen\nBirte Lorenzen'),
  (12, 1, 'inbound', 15, E'Sehr geehrte Partnerinnen und Partner,\n\nwir laden Sie herzlich zu unserem Partnerabend am 23. Januar um 18:30 Uhr ins Maritim ein. Bitte geben Sie uns bis Mitte Januar Bescheid, ob Sie kommen.\n\nIhr Partnerbüro'),
  (13, 1, 'outbound', 190, E'Hallo Herr Hansen,\n\nanbei der Vertragsentwurf für das Trikotsponsoring. Bei Fragen melden Sie sich gern.\n\nViele Grüße\nBen Bauer'),
  (13, 2, 'inbound', 140, E'Hallo Herr Bauer,\n\nder Vorstand hat den Entwurf durchgesehen, nur die Laufzeit möchten wir auf drei Jahre ändern.\n\nViele Grüße\nSönke Hansen'),
  (13, 3, 'outbound', 118, E'Hallo Herr Hansen,\n\ndrei Jahre passen auch für uns. Ich schicke Ihnen die angepasste Fassung bis morgen.\n\nViele Grüße\nBen Bauer'),
  (14, 1, 'inbound', 11, E'Guten Tag,\n\nkönnen Sie mich wegen der Hallenbelegung im Februar zurückrufen? Ich bin tagsüber unter 0461 558 23 erreichbar.\n\nDanke und Gruß\nLars Jacobsen'),
  (15, 1, 'inbound', 60, E'Ihre Bestellung 48213 wurde heute an DHL übergeben. Sendungsnummer: 00340434161094042557\n\nDies ist eine automatisch erzeugte Nachricht.'),
  (16, 1, 'inbound', 28, E'Sehr geehrte Damen und Herren,\n\nzu unserer Rechnung 2026-0371 konnten wir noch keinen Zahlungseingang feststellen. Bitte überweisen Sie den offenen Betrag von 1.840,00 € bis zum Monatsende.\n\nMit freundlichen Grüßen\nZeltverleih Ostholstein'),
  (17, 1, 'inbound', 2, E'Hallo Frau Albrecht,\n\nein Kunde fragt nach einer Loge für das Heimspiel am 14. März. Können Sie mir bitte bis Freitag sagen, ob Ihr Kontingent noch frei ist?\n\nDanke und viele Grüße\nKathrin Brandt'),
  (18, 1, 'inbound', 70, E'Liebe Frau Albrecht,\n\nvielen Dank für das gute Gespräch gestern, die Unterlagen habe ich an unser Team weitergegeben.\n\nHerzliche Grüße\nFrauke Petersen'),
  (19, 1, 'inbound', 100, E'Die Highlights im Januar: Neujahrsempfänge, Hallenturniere und die Boot-Vorschau.\n\nAbmelden: https://eventkalender-sh.de/newsletter'),
  (20, 1, 'inbound', 8, E'Sehr geehrte Damen und Herren,\n\nwir planen im Mai einen Firmenlauf mit rund 800 Teilnehmenden und suchen eine Fläche mit Start- und Zielbereich. Hätten Sie Interesse, uns ein Konzept vorzustellen?\n\nMit freundlichen Grüßen\nAnna-Lena Thomsen'),
  (21, 1, 'outbound', 80, E'Hallo Frau Lorenzen,\n\npasst Ihnen ein Treffen am Mittwoch um 14 Uhr bei Ihnen in Husum?\n\nViele Grüße\nBen Bauer'),
  (21, 2, 'inbound', 77, E'Hallo Herr Bauer,\n\ngern bestätige ich unser Treffen am Mittwoch um 14 Uhr bei uns in Husum.\n\nBis dann\nBirte Lorenzen'),
  (22, 1, 'inbound', 22, E'Hallo Frau Albrecht,\n\nIhr Angebot für die Saisoneröffnung liegt uns vor. Beim Budget müssten wir noch etwa zehn Prozent nachverhandeln. Wären Sie dazu bereit?\n\nSportliche Grüße\nPeter Carstensen\nFC Angeln 08'),
  (23, 1, 'inbound', 54, E'Am 28. Januar zeigen wir in 60 Minuten, worauf es bei Sponsoringverträgen ankommt.\n\nSie erhalten diese E-Mail, weil Sie sich für unsere Seminarinformationen angemeldet haben.'),
  (24, 1, 'inbound', 4, E'Hallo Frau Albrecht,\n\nkönnen Sie uns bitte sagen, wann Ihre Technik am Aufbautag anliefert? Wir müssen die Zufahrt zum Kai freihalten.\n\nViele Grüße\nMalte Richter'),
  (25, 1, 'inbound', 33, E'Die Nachricht an einkauf@messebau-ploen.de konnte nicht zugestellt werden: Das Postfach existiert nicht.'),
  (26, 1, 'inbound', 1, E'Hallo Herr Bauer,\n\nfür unser Nachwuchsturnier zu Ostern suchen wir noch einen Partner. Rufen Sie mich bitte zurück, wenn Sie Interesse haben.\n\nViele Grüße\nSönke Hansen'),
  (27, 1, 'inbound', 96, E'Sehr geehrte Damen und Herren,\n\nfür das Stadtfest 2027 schreiben wir die Bühnenvermarktung aus. Die Unterlagen finden Sie im Anhang, Angebote bitte bis Ende Januar.\n\nMit freundlichen Grüßen\nKulturbüro Neumünster'),
  (28, 1, 'inbound', 150, E'Hallo Frau Albrecht,\n\nhier wie versprochen der Link zu den Fotos vom Hafenfest, gern auch für Ihre Referenzen: https://hafenfest-flensburg.de/fotos\n\nViele Grüße\nMalte Richter');

INSERT INTO public.email_threads (id, workspace_id, email_account_id, subject, participant_addresses, is_read,
                                  is_automatic, ai_summary, ai_classification, contact_id, company_id, lead_id,
                                  created_at, updated_at)
SELECT md5('rivo-demo-mail-thread-' || t.n)::uuid, '20000000-0000-4000-8000-000000000001',
       '46000000-0000-4000-8000-000000000001', t.subject, jsonb_build_array(t.email), t.is_read, t.automatic IS NOT NULL,
       jsonb_build_object('summary', t.summary),
       jsonb_build_object('label', t.label, 'confidence', CASE WHEN t.label = 'Sonstiges' THEN 0.5 ELSE 0.8 END),
       md5('rivo-demo-mail-contact-' || t.contact)::uuid,
       (SELECT company_id FROM public.contacts WHERE id = md5('rivo-demo-mail-contact-' || t.contact)::uuid),
       (SELECT id FROM public.leads WHERE primary_contact_id = md5('rivo-demo-mail-contact-' || t.contact)::uuid),
       now() - interval '14 days', now()
  FROM demo_threads t;

INSERT INTO public.email_messages (id, workspace_id, email_account_id, thread_id, direction, message_id_header,
                                   in_reply_to, reference_ids, sender_name, sender_email, to_addresses, subject, snippet,
                                   body_text, sent_at, received_at, is_automatic, automatic_reason, delivery_status, sent_by)
SELECT md5('rivo-demo-mail-message-' || m.n || '-' || m.pos)::uuid, '20000000-0000-4000-8000-000000000001',
       '46000000-0000-4000-8000-000000000001', md5('rivo-demo-mail-thread-' || m.n)::uuid, m.direction,
       'demo-' || m.n || '-' || m.pos || '@belura-demo.de',
       CASE WHEN m.pos > 1 THEN 'demo-' || m.n || '-' || (m.pos - 1) || '@belura-demo.de' END,
       ARRAY(SELECT 'demo-' || m.n || '-' || p || '@belura-demo.de' FROM generate_series(1, m.pos - 1) p),
       CASE WHEN m.direction = 'inbound' THEN t.name ELSE 'Vertrieb Nord' END,
       CASE WHEN m.direction = 'inbound' THEN t.email ELSE 'vertrieb-nord@belura-demo.de' END,
       CASE WHEN m.direction = 'inbound' THEN jsonb_build_array(jsonb_build_object('name', 'Vertrieb Nord', 'email', 'vertrieb-nord@belura-demo.de'))
            ELSE jsonb_build_array(t.email) END,
       CASE WHEN m.pos > 1 AND t.subject NOT LIKE 'Re:%' THEN 'Re: ' || t.subject ELSE t.subject END,
       left(regexp_replace(m.body, '\s+', ' ', 'g'), 160), m.body,
       now() - m.hours_ago * interval '1 hour',
       CASE WHEN m.direction = 'inbound' THEN now() - m.hours_ago * interval '1 hour' + interval '1 minute' END,
       t.automatic IS NOT NULL, t.automatic,
       CASE WHEN m.direction = 'outbound' THEN 'sent' END,
       CASE WHEN m.direction = 'outbound' THEN
         CASE WHEN m.body LIKE '%Ben Bauer%' THEN '30000000-0000-4000-8000-000000000002'::uuid
              ELSE '30000000-0000-4000-8000-000000000001'::uuid END END
  FROM demo_messages m JOIN demo_threads t ON t.n = m.n;

UPDATE public.email_threads t
   SET last_message_at = s.last, message_count = s.count
  FROM (SELECT thread_id, max(sent_at) AS last, count(*) AS count FROM public.email_messages
         WHERE email_account_id = '46000000-0000-4000-8000-000000000001' GROUP BY thread_id) s
 WHERE s.thread_id = t.id;

-- Suggestions: conversation, type, status, title, confidence, when (due or start, hours from now).
CREATE TEMPORARY TABLE demo_suggestions (n int, kind text, status text, title text, confidence numeric, hours_from_now numeric)
  ON COMMIT DROP;
INSERT INTO demo_suggestions VALUES
  (1, 'task', 'auto_created', 'Angebot für TSV Eiderstedt 1921 e. V. erstellen', 0.95, 22),
  (1, 'note', 'open', 'E-Mail von Sönke Hansen: Anfrage Bandenwerbung Saison 2027', 0.7, NULL),
  (2, 'event', 'open', 'Termin mit Ostsee Arena Lübeck GmbH', 0.95, 120),
  (3, 'task', 'auto_created', 'Frauke Petersen zurückrufen', 0.95, 21),
  (3, 'note', 'open', 'E-Mail von Frauke Petersen: Rückrufbitte – Sommerfest Nordlicht', 0.7, NULL),
  (8, 'task', 'open', 'Anfrage von Heike Brodersen beantworten', 0.75, 26),
  (9, 'task', 'open', 'Angebot für Jörg Feddersen erstellen', 0.55, 28),
  (12, 'event', 'open', 'Termin mit Partnerbüro Kieler Woche', 0.7, 900),
  (14, 'task', 'open', 'Lars Jacobsen zurückrufen', 0.7, 24),
  (17, 'task', 'open', 'Anfrage von Ostsee Arena Lübeck GmbH beantworten', 0.8, 22),
  (20, 'task', 'open', 'Anfrage von Anna-Lena Thomsen beantworten', 0.7, 27),
  (22, 'task', 'open', 'Angebot für Peter Carstensen erstellen', 0.6, 25),
  (24, 'task', 'open', 'Anfrage von Flensburger Hafenfest e. V. beantworten', 0.8, 23),
  (26, 'task', 'auto_created', 'Sönke Hansen zurückrufen', 0.95, 23),
  (26, 'note', 'open', 'E-Mail von Sönke Hansen: Bitte um Rückruf – Kooperation Nachwuchsturnier', 0.7, NULL);

INSERT INTO public.email_suggestions (id, workspace_id, email_account_id, thread_id, message_id, status, suggestion_type,
                                      title, summary, description, subject, sender_name, sender_email, confidence,
                                      due_at, start_at, end_at, contact_id, company_id, lead_id, created_at)
SELECT md5('rivo-demo-mail-suggestion-' || s.n || '-' || s.kind)::uuid, '20000000-0000-4000-8000-000000000001',
       '46000000-0000-4000-8000-000000000001', th.id, md5('rivo-demo-mail-message-' || s.n || '-1')::uuid,
       s.status, s.kind, s.title, t.summary, NULL, t.subject, t.name, t.email, s.confidence,
       CASE WHEN s.kind = 'task' THEN date_trunc('hour', now() + s.hours_from_now * interval '1 hour') END,
       CASE WHEN s.kind = 'event' THEN date_trunc('hour', now() + s.hours_from_now * interval '1 hour') END,
       CASE WHEN s.kind = 'event' THEN date_trunc('hour', now() + s.hours_from_now * interval '1 hour') + interval '1 hour' END,
       th.contact_id, th.company_id, th.lead_id,
       (SELECT min(sent_at) FROM public.email_messages WHERE thread_id = th.id) + interval '2 minutes'
  FROM demo_suggestions s
  JOIN demo_threads t ON t.n = s.n
  JOIN public.email_threads th ON th.id = md5('rivo-demo-mail-thread-' || s.n)::uuid;

-- The tasks the automatic suggestions created, owned by whoever looks after the lead.
INSERT INTO public.tasks (id, workspace_id, title, description, due_at, priority, status, primary_owner_id,
                          company_id, contact_id, lead_id, metadata, created_at)
SELECT md5('rivo-demo-mail-task-' || s.id)::uuid, s.workspace_id, s.title, s.summary, s.due_at, 'MEDIUM', 'OPEN',
       coalesce(l.assigned_to, '30000000-0000-4000-8000-000000000001'), s.company_id, s.contact_id, s.lead_id,
       jsonb_build_object('source', 'email', 'email_thread_id', s.thread_id, 'email_suggestion_id', s.id), s.created_at
  FROM public.email_suggestions s LEFT JOIN public.leads l ON l.id = s.lead_id
 WHERE s.email_account_id = '46000000-0000-4000-8000-000000000001' AND s.status = 'auto_created';
UPDATE public.email_suggestions s SET created_task_id = md5('rivo-demo-mail-task-' || s.id)::uuid
 WHERE s.email_account_id = '46000000-0000-4000-8000-000000000001' AND s.status = 'auto_created';

INSERT INTO public.notifications (user_id, workspace_id, title, body, entity_type, entity_id, created_at)
SELECT t.primary_owner_id, t.workspace_id, 'Aufgabe aus E-Mail angelegt', t.title, 'task', t.id, t.created_at
  FROM public.tasks t
 WHERE t.metadata ->> 'source' = 'email' AND t.id IN (SELECT created_task_id FROM public.email_suggestions
                                                       WHERE email_account_id = '46000000-0000-4000-8000-000000000001');

-- Reply drafts waiting for approval, for requests from known contacts.
INSERT INTO public.email_drafts (id, workspace_id, email_account_id, thread_id, reply_to_message_id, subject, body_text,
                                 to_addresses, status, created_by_agent, created_at)
SELECT md5('rivo-demo-mail-draft-' || d.n)::uuid, '20000000-0000-4000-8000-000000000001',
       '46000000-0000-4000-8000-000000000001', md5('rivo-demo-mail-thread-' || d.n)::uuid,
       md5('rivo-demo-mail-message-' || d.n || '-1')::uuid, 'Re: ' || t.subject, d.body, jsonb_build_array(t.email),
       'pending_approval', true, now() - d.hours_ago * interval '1 hour'
  FROM (VALUES
    (1, 5, E'Guten Tag Sönke Hansen,\n\nvielen Dank für Ihre Nachricht zu „Anfrage Bandenwerbung Saison 2027“.\nWir stellen Ihnen ein passendes Angebot zusammen und senden es Ihnen bis morgen zu.\n\nMit freundlichen Grüßen\nVertrieb Nord\nBELURA Demo GmbH'),
    (2, 7, E'Guten Tag Kathrin Brandt,\n\nvielen Dank für Ihre Nachricht zu „Terminvorschlag: Besichtigung Ostsee Arena“.\nIhren Terminvorschlag für nächsten Dienstag, 10:00 Uhr, haben wir notiert und bestätigen ihn in Kürze.\n\nMit freundlichen Grüßen\nVertrieb Nord\nBELURA Demo GmbH'),
    (3, 3, E'Guten Tag Frauke Petersen,\n\nvielen Dank für Ihre Nachricht zu „Rückrufbitte – Sommerfest Nordlicht“.\nGern rufen wir Sie zurück – wir melden uns noch heute telefonisch bei Ihnen.\n\nMit freundlichen Grüßen\nVertrieb Nord\nBELURA Demo GmbH'),
    (24, 4, E'Guten Tag Malte Richter,\n\nvielen Dank für Ihre Nachricht zu „Rückfrage zur Logistik am Aufbautag“.\nWir haben Ihre Anfrage erhalten und melden uns bis morgen mit einer ausführlichen Antwort.\n\nMit freundlichen Grüßen\nVertrieb Nord\nBELURA Demo GmbH')
  ) AS d(n, hours_ago, body)
  JOIN demo_threads t ON t.n = d.n;

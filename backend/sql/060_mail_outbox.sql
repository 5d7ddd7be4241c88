-- Mail that database functions send. A function queues a message with outbox.send(); the gateway
-- takes the messages its request's transaction queued (outbox.take_for_delivery(), run after every
-- function call in the same transaction) and appends them to the instance's outbox file once the
-- transaction has committed. The schema is not exposed through the REST gateway.
CREATE SCHEMA outbox;
REVOKE ALL ON SCHEMA outbox FROM PUBLIC;
GRANT USAGE ON SCHEMA outbox TO authenticated, anon, rivo_definer;

-- The instance's mail switch: with delivery_fails the mailer refuses every message, so callers can
-- be seen handling a mail that did not go out. Tests flip it through an admin session.
CREATE TABLE outbox.settings (
  singleton boolean PRIMARY KEY DEFAULT true CHECK (singleton),
  delivery_fails boolean NOT NULL DEFAULT false
);
INSERT INTO outbox.settings DEFAULT VALUES;

CREATE TABLE outbox.mails (
  id bigserial PRIMARY KEY,
  xact xid8 NOT NULL DEFAULT pg_current_xact_id(),
  to_address text NOT NULL,
  subject text NOT NULL,
  kind text NOT NULL,
  link text,
  body text NOT NULL,
  created_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX mails_xact_idx ON outbox.mails (xact);

GRANT SELECT ON outbox.settings TO rivo_definer;
GRANT SELECT, INSERT, DELETE ON outbox.mails TO rivo_definer;
GRANT USAGE ON SEQUENCE outbox.mails_id_seq TO rivo_definer;

-- Queues one message; false when the mailer refuses it (the switch above), true once it is queued.
CREATE FUNCTION outbox.send(p_to text, p_subject text, p_kind text, p_link text, p_body text) RETURNS boolean
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
BEGIN
  IF (SELECT delivery_fails FROM outbox.settings) THEN
    RETURN false;
  END IF;
  INSERT INTO outbox.mails (to_address, subject, kind, link, body) VALUES (p_to, p_subject, p_kind, p_link, p_body);
  RETURN true;
END $$;
REVOKE ALL ON FUNCTION outbox.send(text, text, text, text, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION outbox.send(text, text, text, text, text) TO rivo_definer;

-- The messages queued by the current transaction, as a JSON array, removed from the queue. Only the
-- caller's own transaction is visible, so no request can take another's mail.
CREATE FUNCTION outbox.take_for_delivery() RETURNS text
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_xact xid8 := pg_current_xact_id_if_assigned();
  v_out text;
BEGIN
  IF v_xact IS NULL THEN
    RETURN '[]';  -- nothing was written, so nothing was queued
  END IF;
  WITH taken AS (
    DELETE FROM outbox.mails WHERE xact = v_xact RETURNING id, to_address, subject, kind, link, body
  )
  SELECT coalesce(json_agg(json_build_object('to', to_address, 'subject', subject, 'kind', kind,
                                             'link', link, 'body', body) ORDER BY id), '[]')::text
    INTO v_out FROM taken;
  RETURN v_out;
END $$;
ALTER FUNCTION outbox.take_for_delivery() OWNER TO rivo_definer;
REVOKE ALL ON FUNCTION outbox.take_for_delivery() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION outbox.take_for_delivery() TO authenticated, anon;

CALL rivo_meta.finalize();

-- A mailbox's server written as an address must be one global unicast host. Besides this machine
-- and private networks, no instance accepts an address that is no single host or that is not
-- routed on the internet: multicast, broadcast, reserved, documentation and benchmarking ranges,
-- and IPv6 forms that carry an IPv4 address of this machine (IPv4-compatible, NAT64). The runner
-- holds the address it connects to to the same rule (backend/mail/net_policy.cpp); both are held
-- to one table of cases (backend/mail/tests/server_host_cases.json).

-- For an IP literal as valid_mail_server_host admits it: 'global', 'local' (this machine,
-- unspecified, link-local), 'private' or 'special' (anything else that is not global unicast);
-- NULL for a name.
CREATE FUNCTION mail_private.literal_scope(p_host text) RETURNS text
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog AS $$
DECLARE
  v_address inet;
  v_embedded inet;
  v_scope text;
BEGIN
  IF p_host ~ '^[0-9.]+$' THEN
    v_address := p_host::inet;
  ELSIF p_host ~ '^\[.*\]$' THEN
    v_address := substr(p_host, 2, length(p_host) - 2)::inet;
  ELSE
    RETURN NULL;
  END IF;
  IF family(v_address) = 6 THEN
    -- IPv4-mapped, IPv4-compatible and NAT64 addresses are read as the IPv4 address they carry;
    -- only a mapped one may stand for a global host.
    v_embedded := CASE
      WHEN v_address <<= inet '::ffff:0.0.0.0/96' THEN inet '0.0.0.0' + (v_address - inet '::ffff:0.0.0.0')
      WHEN v_address <<= inet '::/96' AND v_address NOT IN (inet '::', inet '::1') THEN inet '0.0.0.0' + (v_address - inet '::')
      WHEN v_address <<= inet '64:ff9b::/96' THEN inet '0.0.0.0' + (v_address - inet '64:ff9b::')
    END;
    IF v_embedded IS NOT NULL THEN
      v_scope := mail_private.literal_scope(host(v_embedded));
      RETURN CASE WHEN v_address <<= inet '::ffff:0.0.0.0/96' OR v_scope IN ('local', 'private') THEN v_scope
                  ELSE 'special' END;
    END IF;
    IF v_address <<= ANY (ARRAY['::/128', '::1/128', 'fe80::/10']::cidr[]) THEN
      RETURN 'local';
    ELSIF v_address <<= 'fc00::/7'::cidr THEN
      RETURN 'private';
    ELSIF NOT v_address <<= '2000::/3'::cidr
       OR v_address <<= ANY (ARRAY['2001::/23', '2001:db8::/32', '2002::/16', '3fff::/20']::cidr[]) THEN
      RETURN 'special';
    END IF;
    RETURN 'global';
  END IF;
  IF v_address <<= ANY (ARRAY['0.0.0.0/8', '127.0.0.0/8', '169.254.0.0/16']::cidr[]) THEN
    RETURN 'local';
  ELSIF v_address <<= ANY (ARRAY['10.0.0.0/8', '100.64.0.0/10', '172.16.0.0/12', '192.168.0.0/16']::cidr[]) THEN
    RETURN 'private';
  ELSIF v_address <<= ANY (ARRAY['192.0.0.0/24', '192.0.2.0/24', '192.88.99.0/24', '198.18.0.0/15',
                                 '198.51.100.0/24', '203.0.113.0/24', '224.0.0.0/4', '240.0.0.0/4']::cidr[]) THEN
    RETURN 'special';
  END IF;
  RETURN 'global';
EXCEPTION WHEN invalid_text_representation THEN
  RETURN NULL;
END $$;

-- Why a mailbox may not name this server, or NULL: 'invalid_host' for what no mail server can be
-- called, 'host_not_allowed' for this machine or a private network (unless `p_allow_local`, on
-- test instances) and for every address that is no global unicast host.
CREATE FUNCTION mail_private.server_host_refusal(p_host text, p_allow_local boolean) RETURNS text
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog AS $$
DECLARE
  v_host text := lower(btrim(coalesce(p_host, '')));
  v_scope text;
BEGIN
  IF NOT mail_private.valid_mail_server_host(v_host) THEN
    RETURN 'invalid_host';
  END IF;
  v_scope := mail_private.literal_scope(v_host);
  IF v_scope = 'special' THEN
    RETURN 'host_not_allowed';
  END IF;
  IF NOT p_allow_local AND (mail_private.is_loopback_host(v_host) OR v_scope IN ('local', 'private')) THEN
    RETURN 'host_not_allowed';
  END IF;
  RETURN NULL;
END $$;

-- The endpoint check of connect_imap_mailbox, now with the rule above.
CREATE OR REPLACE FUNCTION mail_private.check_imap_endpoint(p_host text, p_port numeric) RETURNS void
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
  v_loopback_allowed boolean := coalesce((SELECT allow_loopback FROM mail_private.settings), false);
  v_refusal text;
BEGIN
  IF NOT mail_private.valid_host(p_host) THEN
    RAISE EXCEPTION 'invalid_host';
  END IF;
  IF p_port IS NULL OR p_port <> trunc(p_port) OR p_port NOT BETWEEN 1 AND 65535 THEN
    RAISE EXCEPTION 'port_not_allowed';
  END IF;
  v_refusal := mail_private.server_host_refusal(p_host, v_loopback_allowed);
  IF v_refusal IS NOT NULL THEN
    RAISE EXCEPTION '%', v_refusal;
  END IF;
  IF NOT mail_private.is_loopback_host(p_host) AND p_port NOT IN (993, 143) THEN
    RAISE EXCEPTION 'port_not_allowed';
  END IF;
END $$;

ALTER FUNCTION mail_private.literal_scope(text) OWNER TO rivo_owner;
ALTER FUNCTION mail_private.server_host_refusal(text, boolean) OWNER TO rivo_owner;
REVOKE ALL ON FUNCTION mail_private.literal_scope(text), mail_private.server_host_refusal(text, boolean) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION mail_private.literal_scope(text), mail_private.server_host_refusal(text, boolean)
  TO rivo_definer;

CALL rivo_meta.finalize();

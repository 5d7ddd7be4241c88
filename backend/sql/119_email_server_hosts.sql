-- Mailbox servers: a name that no DNS lookup could sensibly answer ("true", "not-a-uuid") is
-- refused when the mailbox is connected, and so are literal addresses of this machine and of
-- private networks outside test instances.

-- A DNS name of two or more labels whose last is not all digits, "localhost", four decimal octets
-- without leading zeros, or a bracketed IPv6 address.
CREATE FUNCTION mail_private.valid_mail_server_host(p_host text) RETURNS boolean
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog AS $$
DECLARE
  v_name text := lower(rtrim(coalesce(p_host, ''), '.'));
BEGIN
  IF NOT coalesce(mail_private.valid_host(p_host), false) THEN
    RETURN false;
  END IF;
  IF p_host ~ '^\[.*\]$' THEN
    BEGIN
      RETURN family(substr(p_host, 2, length(p_host) - 2)::inet) = 6;
    EXCEPTION WHEN invalid_text_representation THEN
      RETURN false;
    END;
  END IF;
  IF p_host ~ '^((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])\.){3}(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])$' THEN
    RETURN true;
  END IF;
  RETURN v_name = 'localhost' OR (v_name LIKE '%.%' AND split_part(v_name, '.', -1) !~ '^[0-9]+$');
END $$;

-- Whether the host is an IP literal (as valid_mail_server_host admits it) of this machine, a
-- link-local or a private network, also written as an IPv4-mapped IPv6 address.
CREATE FUNCTION mail_private.is_local_or_private_literal(p_host text) RETURNS boolean
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog AS $$
DECLARE
  v_address inet;
BEGIN
  IF p_host ~ '^[0-9.]+$' THEN
    v_address := p_host::inet;
  ELSIF p_host ~ '^\[.*\]$' THEN
    v_address := substr(p_host, 2, length(p_host) - 2)::inet;
  ELSE
    RETURN false;
  END IF;
  IF family(v_address) = 6 AND v_address <<= inet '::ffff:0.0.0.0/96' THEN
    v_address := inet '0.0.0.0' + (v_address - inet '::ffff:0.0.0.0');
  END IF;
  RETURN EXISTS (SELECT 1 FROM unnest(ARRAY['0.0.0.0/8', '10.0.0.0/8', '100.64.0.0/10', '127.0.0.0/8',
                                              '169.254.0.0/16', '172.16.0.0/12', '192.168.0.0/16',
                                              '::/128', '::1/128', 'fc00::/7', 'fe80::/10']::cidr[]) AS c
                 WHERE v_address <<= c);
EXCEPTION WHEN invalid_text_representation THEN
  RETURN false;
END $$;

ALTER FUNCTION mail_private.valid_mail_server_host(text) OWNER TO rivo_owner;
ALTER FUNCTION mail_private.is_local_or_private_literal(text) OWNER TO rivo_owner;
REVOKE ALL ON FUNCTION mail_private.valid_mail_server_host(text),
  mail_private.is_local_or_private_literal(text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION mail_private.valid_mail_server_host(text),
  mail_private.is_local_or_private_literal(text) TO rivo_definer;

-- Connects a shared mailbox to the workspace, or updates the one with this address. The password
-- arrives sealed by the gateway; a plain one is refused rather than stored. The server must be
-- named as a mail server can be, and outside test instances lie outside local and private networks
-- (the runner checks the address it actually connects to as well).
CREATE OR REPLACE FUNCTION public.connect_imap_mailbox(p_workspace_id uuid, p_email_address text, p_host text,
                                            p_port numeric, p_username text, p_password text)
RETURNS uuid
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_address text := btrim(coalesce(p_email_address, ''));
  v_host text := lower(btrim(coalesce(p_host, '')));
  v_username text := nullif(btrim(coalesce(p_username, '')), '');
  v_id uuid;
  v_old_host text;
  v_old_port integer;
BEGIN
  IF auth.uid() IS NULL THEN
    RAISE EXCEPTION 'not_authenticated';
  END IF;
  IF p_workspace_id IS NULL OR NOT EXISTS (SELECT 1 FROM public.workspaces WHERE id = p_workspace_id)
     OR NOT public.is_workspace_member(p_workspace_id) THEN
    RAISE EXCEPTION 'workspace_not_found';
  END IF;
  IF NOT public.has_permission(p_workspace_id, 'settings.manage') THEN
    RAISE EXCEPTION 'permission_denied';
  END IF;
  IF NOT mail_private.valid_address(v_address) THEN
    RAISE EXCEPTION 'invalid_email_address';
  END IF;
  IF NOT mail_private.valid_mail_server_host(v_host) THEN
    RAISE EXCEPTION 'invalid_host';
  END IF;
  PERFORM mail_private.check_imap_endpoint(v_host, p_port);
  IF mail_private.is_local_or_private_literal(v_host)
     AND NOT coalesce((SELECT allow_loopback FROM mail_private.settings), false) THEN
    RAISE EXCEPTION 'host_not_allowed';
  END IF;
  IF v_username IS NOT NULL AND (v_username ~ '[[:cntrl:]]' OR char_length(v_username) > 320) THEN
    RAISE EXCEPTION 'invalid_username';
  END IF;
  IF p_password IS NULL OR p_password = '' THEN
    RAISE EXCEPTION 'password_required';
  END IF;
  -- A sealed password of about 1,000 characters.
  IF octet_length(p_password) > 1500 THEN
    RAISE EXCEPTION 'password_too_long';
  END IF;
  IF p_password NOT LIKE 'sealed:%' THEN
    RAISE EXCEPTION 'secret_storage_unavailable';
  END IF;

  SELECT id, imap_host, imap_port INTO v_id, v_old_host, v_old_port FROM public.email_accounts
   WHERE workspace_id = p_workspace_id AND lower(email_address) = lower(v_address) AND deleted_at IS NULL
   FOR UPDATE;
  IF v_id IS NULL THEN
    INSERT INTO public.email_accounts (workspace_id, provider, email_address, imap_host, imap_port, username,
                                       connected_by)
    VALUES (p_workspace_id, 'imap', v_address, v_host, p_port::integer, coalesce(v_username, v_address), auth.uid())
    RETURNING id INTO v_id;
    INSERT INTO mail_private.sync_state (account_id, requested_at) VALUES (v_id, now());
  ELSE
    UPDATE public.email_accounts
       SET imap_host = v_host, imap_port = p_port::integer, username = coalesce(v_username, v_address),
           email_address = v_address, sync_enabled = true, sync_status = 'pending', last_error_code = NULL,
           last_error_at = NULL, connected_by = auth.uid(), updated_at = now()
     WHERE id = v_id;
    -- Another server numbers its messages anew.
    UPDATE mail_private.sync_state
       SET requested_at = now(),
           uid_validity = CASE WHEN v_old_host = v_host AND v_old_port = p_port THEN uid_validity END,
           last_uid = CASE WHEN v_old_host = v_host AND v_old_port = p_port THEN last_uid ELSE 0 END
     WHERE account_id = v_id;
  END IF;
  INSERT INTO mail_private.account_secrets (account_id, sealed_password) VALUES (v_id, p_password)
  ON CONFLICT (account_id) DO UPDATE SET sealed_password = EXCLUDED.sealed_password, updated_at = now();
  PERFORM pg_notify('rivo_mail', 'fetch');
  RETURN v_id;
END $$;

CALL rivo_meta.finalize();

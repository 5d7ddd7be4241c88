-- A mailbox without a stored password is neither fetched nor able to send, so it does not say "ok":
-- the demo mailbox of instances seeded before the seed said so itself.
UPDATE public.email_accounts a
   SET sync_status = 'error', last_error_code = 'mailbox_not_connected', last_error_at = now(),
       updated_at = now()
 WHERE a.deleted_at IS NULL AND a.provider = 'imap' AND a.sync_status <> 'error'
   AND NOT EXISTS (SELECT 1 FROM mail_private.account_secrets s WHERE s.account_id = a.id);

CALL rivo_meta.finalize();

-- A rotated refresh token keeps its successor, sealed under a key that only the token itself gives
-- (the gateway derives it), so that the same client presenting the token again within a few seconds
-- gets the session's current tokens instead of ending the session.
ALTER TABLE auth.refresh_tokens ADD COLUMN successor_sealed text;

CALL rivo_meta.finalize();

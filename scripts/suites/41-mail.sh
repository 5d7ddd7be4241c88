#!/usr/bin/env bash
# Mail end to end: a private stand-in whose job runner keeps a manual clock, and private mail servers
# (Dovecot for IMAP and submission, OpenSMTPD delivering into Dovecot's maildirs) with a per-run
# test CA; the page's client library from Node connects mailboxes, delivers and fetches mail and
# sends replies. Everything is stopped and deleted afterwards.
set -uo pipefail
root=${RIVO_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
result=${RIVO_SUITE_RESULT:-/dev/null}
export RIVO_BACKEND_DIR
RIVO_BACKEND_DIR=$(mktemp -d /tmp/rivo-mail-suite.XXXXXX)
chmod 711 "$RIVO_BACKEND_DIR"  # the mail servers' own users must reach their folder inside it
export RIVO_GATEWAY_BIN=${RIVO_GATEWAY_BIN:-${RIVO_BUILD_DIR:-$root/build/test}/backend/rivo-gateway}
export RIVO_JOBS_BIN=${RIVO_JOBS_BIN:-${RIVO_BUILD_DIR:-$root/build/test}/backend/rivo-jobs}
export RIVO_MAIL_DIR=$RIVO_BACKEND_DIR/mail-servers
cleanup() {
  "$root/scripts/backend" stop >/dev/null 2>&1
  "$root/scripts/mail-servers" stop "$RIVO_MAIL_DIR" >/dev/null 2>&1
  rm -rf "$RIVO_BACKEND_DIR"
}
trap cleanup EXIT
fail() { echo "$1"; echo "0 1" >"$result"; exit 1; }

"$root/scripts/mail-servers" start "$RIVO_MAIL_DIR" || fail "the mail servers did not start"
# Mailboxes made up front: Dovecot reads a changed user list at most once a second.
"$root/scripts/mail-servers" add-pool "$RIVO_MAIL_DIR" 80
set -a
# shellcheck disable=SC1091
source "$RIVO_MAIL_DIR/servers.env"
set +a
RIVO_JOBS_CLOCK=manual RIVO_MAIL_ALLOW_LOOPBACK=true RIVO_MAIL_CA_FILE=$CA_FILE \
  RIVO_MAIL_RELAY=127.0.0.1:$SUBMISSION_PORT:starttls RIVO_MAIL_INITIAL_FETCH_LIMIT=12 RIVO_MAIL_FETCH_LIMIT=8 \
  "$root/scripts/backend" start ||
  fail "the stand-in did not start"
set -a
# shellcheck disable=SC1090
source <(RIVO_JOBS_CLOCK=manual "$root/scripts/backend" env)
set +a

# One file at a time: every round of the runner visits every connected mailbox, so a round that
# another file started would take over mail that a test counts in its own round.
log=$(mktemp)
(cd "$root/backend/conformance" && node --test --test-timeout=300000 --test-concurrency=1 --test-reporter=tap ./mail*.test.mjs) 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
p=$(grep -E '^# pass ' "$log" | awk '{print $3}' | tail -1)
f=$(grep -E '^# fail ' "$log" | awk '{print $3}' | tail -1)
echo "${p:-0} ${f:-1}" >"$result"
if [ "$rc" -ne 0 ]; then
  echo "== job runner log (tail)"
  tail -n 30 "$RIVO_BACKEND_DIR/jobs.log"
  echo "== gateway log (tail)"
  tail -n 10 "$RIVO_BACKEND_DIR/gateway.log"
fi
rm -f "$log"
exit "$rc"

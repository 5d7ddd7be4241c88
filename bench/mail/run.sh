#!/usr/bin/env bash
# Fetching and analysing 1,000 messages vs 10 from a private Dovecot: per-message cost and its ratio,
# with the time spent connecting, in IMAP, reading MIME, in the rule engine and in SQL
# (each round both mailboxes; RIVO_BENCH_ROUNDS rounds, default 5).
set -uo pipefail
root=${RIVO_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
build=${RIVO_BENCH_BUILD_DIR:-$root/build/bench}  # read by private_stand_in.sh
export build
work=$(mktemp -d /tmp/rivo-mail-bench.XXXXXX)
chmod 711 "$work"  # the mail servers' own users must reach their folder
export RIVO_MAIL_DIR=$work/servers
cleanup() {
  [ -n "${RIVO_BENCH_KEEP:-}" ] && return 0
  "$root/scripts/mail-servers" stop "$RIVO_MAIL_DIR" >/dev/null 2>&1
  rm -rf "$work"
}
"$root/scripts/mail-servers" start "$RIVO_MAIL_DIR" || { cleanup; exit 1; }
set -a
# shellcheck disable=SC1091
source "$RIVO_MAIL_DIR/servers.env"
set +a
export RIVO_JOBS_CLOCK=manual RIVO_MAIL_ALLOW_LOOPBACK=true RIVO_MAIL_CA_FILE=$CA_FILE
export RIVO_MAIL_INITIAL_FETCH_LIMIT=5000 RIVO_MAIL_FETCH_LIMIT=5000
# shellcheck source=bench/lib/private_stand_in.sh
source "$root/bench/lib/private_stand_in.sh" mail-bench
trap '"$root/scripts/backend" stop >/dev/null 2>&1; [ -n "${RIVO_BENCH_KEEP:-}" ] || rm -rf "$RIVO_BACKEND_DIR"; cleanup' EXIT
set -a
# shellcheck disable=SC1090
source <("$root/scripts/backend" env)
set +a
node "$root/bench/mail/bench.mjs"

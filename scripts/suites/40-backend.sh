#!/usr/bin/env bash
# Conformance of the backend stand-in: its own instance on free ports, the page's client library from
# Node against it, then the instance is stopped and deleted.
set -uo pipefail
root=${RIVO_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
result=${RIVO_SUITE_RESULT:-/dev/null}
export RIVO_BACKEND_DIR
RIVO_BACKEND_DIR=$(mktemp -d /tmp/rivo-backend-suite.XXXXXX)
export RIVO_GATEWAY_BIN=${RIVO_GATEWAY_BIN:-${RIVO_BUILD_DIR:-$root/build/test}/backend/rivo-gateway}
cleanup() {
  "$root/scripts/backend" stop >/dev/null 2>&1
  rm -rf "$RIVO_BACKEND_DIR"
}
trap cleanup EXIT

# Short lifetimes so that expiry, refresh and the reauthentication window can be observed.
if ! RIVO_JWT_LIFETIME=5 RIVO_REAUTH_SECONDS=3 "$root/scripts/backend" start; then
  echo "0 1" >"$result"
  exit 1
fi
"$root/scripts/backend" psql -f "$root/backend/conformance/fixtures.sql" || { echo "0 1" >"$result"; exit 1; }
set -a
# shellcheck disable=SC1090
source <("$root/scripts/backend" env)
set +a

log=$(mktemp)
(cd "$root/backend/conformance" && NODE_OPTIONS=--experimental-websocket node --test --test-concurrency=4 --test-reporter=tap ./*.test.mjs) 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
p=$(grep -E '^# pass ' "$log" | awk '{print $3}' | tail -1)
f=$(grep -E '^# fail ' "$log" | awk '{print $3}' | tail -1)
echo "${p:-0} ${f:-1}" >"$result"
if [ "$rc" -ne 0 ]; then
  echo "== gateway log (tail)"
  tail -20 "$RIVO_BACKEND_DIR/gateway.log"
fi
rm -f "$log"
exit "$rc"

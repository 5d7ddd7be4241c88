#!/usr/bin/env bash
# Conformance of the backend stand-in: its own instance on free ports, the page's client library from
# Node against it, then the instance is stopped and deleted.
set -uo pipefail
root=${RIVO_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
result=${RIVO_SUITE_RESULT:-/dev/null}
export RIVO_BACKEND_DIR
RIVO_BACKEND_DIR=$(mktemp -d /tmp/rivo-backend-suite.XXXXXX)
export RIVO_GATEWAY_BIN=${RIVO_GATEWAY_BIN:-${RIVO_BUILD_DIR:-$root/build/test}/backend/rivo-gateway}
confirm_pid=""
cleanup() {
  [ -n "$confirm_pid" ] && kill "$confirm_pid" 2>/dev/null
  "$root/scripts/backend" stop >/dev/null 2>&1
  rm -rf "$RIVO_BACKEND_DIR"
}
trap cleanup EXIT

# The tests of idle sockets hold over a thousand connections on each side (the tests and the
# gateways they start inherit this limit).
if [ "$(ulimit -n)" != unlimited ] && [ "$(ulimit -n)" -lt 8192 ]; then
  ulimit -n 8192 2>/dev/null || ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
fi

# Expiry, refresh and the re-authentication window are seen through private gateways whose
# clock the tests move (test_clock), not by waiting.
if ! "$root/scripts/backend" start; then
  echo "0 1" >"$result"
  exit 1
fi
# In one transaction: the fixtures re-own every table, which can deadlock with a service's first
# queries; then nothing is left half-loaded and the load is tried once more.
load_fixtures() { "$root/scripts/backend" psql --single-transaction -f "$root/backend/conformance/fixtures.sql"; }
load_fixtures || load_fixtures || { echo "0 1" >"$result"; exit 1; }
set -a
# shellcheck disable=SC1090
source <("$root/scripts/backend" env)
set +a

# A second gateway on the same database whose sign-ups wait for the confirmation mail.
confirm_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 - "$RIVO_BACKEND_DIR/gateway.json" "$RIVO_BACKEND_DIR/gateway-confirm.json" "$confirm_port" <<'PY'
import json, sys
cfg = json.load(open(sys.argv[1]))
cfg.update(listen_port=int(sys.argv[3]), public_url=f"http://127.0.0.1:{sys.argv[3]}", email_confirmation=True)
json.dump(cfg, open(sys.argv[2], "w"))
PY
"$RIVO_GATEWAY_BIN" serve "$RIVO_BACKEND_DIR/gateway-confirm.json" >>"$RIVO_BACKEND_DIR/gateway-confirm.log" 2>&1 &
confirm_pid=$!
export RIVO_BACKEND_CONFIRM_URL=http://127.0.0.1:$confirm_port
for _ in $(seq 1 50); do curl -fsS "$RIVO_BACKEND_CONFIRM_URL/health" >/dev/null 2>&1 && break; sleep 0.1; done

# The mail tests need mail servers; 41-mail runs them.
tests=()
for t in "$root"/backend/conformance/*.test.mjs; do
  case "$(basename "$t")" in mail*) ;; *) tests+=("./$(basename "$t")") ;; esac
done
log=$(mktemp)
(cd "$root/backend/conformance" && NODE_OPTIONS=--experimental-websocket node --test --test-timeout=300000 --test-concurrency=4 --test-reporter=tap "${tests[@]}") 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
# Tests that stop the suite's database run alone, after the others.
serial_log=$(mktemp)
(cd "$root/backend/conformance" && NODE_OPTIONS=--experimental-websocket node --test --test-timeout=300000 --test-concurrency=1 --test-reporter=tap ./serial/*.test.mjs) 2>&1 | tee "$serial_log"
serial_rc=${PIPESTATUS[0]}
cat "$serial_log" >>"$log"
rm -f "$serial_log"
[ "$rc" -ne 0 ] || rc=$serial_rc
p=$(grep -E '^# pass ' "$log" | awk '{s += $3} END {print s}')
f=$(grep -E '^# fail ' "$log" | awk '{s += $3} END {print s}')
echo "${p:-0} ${f:-1}" >"$result"
if [ "$rc" -ne 0 ]; then
  echo "== gateway log (tail)"
  tail -20 "$RIVO_BACKEND_DIR/gateway.log"
fi
rm -f "$log"
exit "$rc"

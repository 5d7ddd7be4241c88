#!/usr/bin/env bash
# Starts a private stand-in and compares REST point reads with and without concurrent sign-ins, a
# sign-in of an unknown address with one of a known address, and times a sign-in during floods of
# wrong ones, in rounds (RIVO_BENCH_ROUNDS, default 5; per round the slowest of four floods).
set -euo pipefail
root=${RIVO_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
build=${RIVO_BENCH_BUILD_DIR:-$root/build/bench}
# shellcheck source=bench/lib/figures.sh
source "$root/bench/lib/figures.sh"
# shellcheck source=bench/lib/private_stand_in.sh
source "$root/bench/lib/private_stand_in.sh" sign-in-load
user=30000000-0000-4000-8000-000000000001
token=$(curl -fsS -X POST "$RIVO_BACKEND_URL/auth/v1/token?grant_type=password" -H "apikey: $RIVO_BACKEND_KEY" \
  -H 'content-type: application/json' -d '{"email":"anna@demo.rivo","password":"rivo-demo-2026"}' |
  python3 -c 'import json,sys; print(json.load(sys.stdin)["access_token"])')
status=0
out=$("$build/bench/sign_in_load/rivo_sign_in_load_bench" 127.0.0.1 "$GATEWAY_PORT" "$RIVO_BACKEND_KEY" "$token" \
  "/rest/v1/profiles?select=id,full_name,email&id=eq.$user" ben@demo.rivo rivo-demo-2026 "$(bench_rounds 5)") || status=$?
echo "$out"
echo "reads with/without sign-ins: $(shown "$(values reads_with/without_sign_ins "$out")") (goal >= 0.7)"
figure reads_with/without_sign_ins "$(values reads_with/without_sign_ins "$out")" ">=0.7"
# Shown for comparison: an unknown address costs what a known one does, so the ratio stays near 1.
echo "sign-in, unknown against known address: $(shown "$(values sign_in_unknown/known_address "$out")") (goal ~1)"
figure sign_in_unknown/known_address "$(values sign_in_unknown/known_address "$out")"
figure sign_in_during_flood_slowest_ms "$(values sign_in_during_flood_slowest_ms "$out")" 1000
print_load
exit "$status"

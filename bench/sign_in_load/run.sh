#!/usr/bin/env bash
# Starts a private stand-in and compares REST point reads with and without concurrent sign-ins.
set -euo pipefail
root=${RIVO_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
build=${RIVO_BENCH_BUILD_DIR:-$root/build/bench}
# shellcheck source=bench/lib/private_stand_in.sh
source "$root/bench/lib/private_stand_in.sh" sign-in-load
user=30000000-0000-4000-8000-000000000001
token=$(curl -fsS -X POST "$RIVO_BACKEND_URL/auth/v1/token?grant_type=password" -H "apikey: $RIVO_BACKEND_KEY" \
  -H 'content-type: application/json' -d '{"email":"anna@demo.rivo","password":"rivo-demo-2026"}' |
  python3 -c 'import json,sys; print(json.load(sys.stdin)["access_token"])')
"$build/bench/sign_in_load/rivo_sign_in_load_bench" 127.0.0.1 "$GATEWAY_PORT" "$RIVO_BACKEND_KEY" "$token" \
  "/rest/v1/profiles?select=id,full_name,email&id=eq.$user" ben@demo.rivo rivo-demo-2026

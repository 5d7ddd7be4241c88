#!/usr/bin/env bash
# Week grid with 500 vs. 20 events in Chromium against a private stand-in; prints medians and ratios
# (medians of RIVO_BENCH_ROUNDS rounds, default 7).
set -uo pipefail
root=${RIVO_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
if [ -n "${RIVO_BENCH_BUILD_DIR:-}" ] && [ -z "${RIVO_GATEWAY_BIN:-}" ]; then
  export RIVO_GATEWAY_BIN="$RIVO_BENCH_BUILD_DIR/backend/rivo-gateway"
fi
cd "$root/frontend" || exit 1
log=$(mktemp)
npx vitest run -c e2e/calendar/bench.config.ts 2>&1 | tee "$log" | grep -E "ratio"
rc=${PIPESTATUS[0]}
[ "$rc" -eq 0 ] || tail -30 "$log"
rm -f "$log"
exit "$rc"

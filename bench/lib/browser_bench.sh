#!/usr/bin/env bash
# Runs one page benchmark in Chromium against a private stand-in (the Vitest config beside its run.sh)
# with the gateway of the release build when scripts/bench names one; prints its "ratio" and
# "median" lines, its FIGURE and load lines and those of peers timed with events in hand, and the
# end of the output when it fails.
#   browser_bench.sh bench/<name>/bench.config.ts
set -uo pipefail
config=${1:?vitest config of the benchmark}
config=$(cd "$(dirname "$config")" && pwd)/$(basename "$config")
root=${RIVO_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
if [ -n "${RIVO_BENCH_BUILD_DIR:-}" ] && [ -z "${RIVO_GATEWAY_BIN:-}" ]; then
  export RIVO_GATEWAY_BIN="$RIVO_BENCH_BUILD_DIR/backend/rivo-gateway"
fi
cd "$root/frontend" || exit 1
log=$(mktemp)
npx vitest run -c "$config" 2>&1 | tee "$log" | grep --line-buffered -E "ratio|median|FIGURE|load average|in hand"
rc=${PIPESTATUS[0]}
[ "$rc" -eq 0 ] || tail -30 "$log"
rm -f "$log"
exit "$rc"

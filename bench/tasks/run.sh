#!/usr/bin/env bash
# Task list with 10,000 vs. 25 tasks in Chromium against a private stand-in; prints medians and ratios
# (medians of RIVO_BENCH_ROUNDS rounds, default 7).
set -uo pipefail
root=${RIVO_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
if [ -n "${RIVO_BENCH_BUILD_DIR:-}" ] && [ -z "${RIVO_GATEWAY_BIN:-}" ]; then
  export RIVO_GATEWAY_BIN="$RIVO_BENCH_BUILD_DIR/backend/rivo-gateway"
fi
cd "$root/frontend" || exit 1
npx vitest run -c e2e/tasks/bench.config.ts 2>&1 | tee /tmp/rivo-tasks-bench.$$ | grep -E "ratio"
rc=${PIPESTATUS[0]}
[ "$rc" -eq 0 ] || tail -30 /tmp/rivo-tasks-bench.$$
rm -f /tmp/rivo-tasks-bench.$$
exit "$rc"

#!/usr/bin/env bash
# Browser end-to-end tests: every e2e/browser/**/*.e2e.ts file in Chromium (playwright-core),
# against a backend stand-in and a page server that the run starts and stops itself; no test is
# run again after a failure.
set -uo pipefail
. "$RIVO_ROOT/scripts/lib/vitest-counts.sh"
cd "$RIVO_ROOT/e2e" || exit 1
log=$(mktemp)
npx vitest run --reporter=default 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
vitest_counts "$log" >"$RIVO_SUITE_RESULT"
rm -f "$log"
exit "$rc"

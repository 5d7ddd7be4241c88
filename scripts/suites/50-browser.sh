#!/usr/bin/env bash
# Browser end-to-end tests: every e2e/browser/**/*.e2e.ts file in Chromium (playwright-core),
# against a backend stand-in and a page server that the run starts and stops itself.
set -uo pipefail
. "$RIVO_ROOT/scripts/lib/vitest-counts.sh"
cd "$RIVO_ROOT/e2e" || exit 1
log=$(mktemp)
npx vitest run --reporter=default 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
vitest_counts "$log" >"$RIVO_SUITE_RESULT"
# A test that passed only when run again is named, so that it is not lost in the output.
sed -E 's/\x1b\[[0-9;]*m//g' "$log" | sed -nE 's/^browser state when "(.*)" failed:$/retried after a failure: \1/p' | sort -u
rm -f "$log"
exit "$rc"

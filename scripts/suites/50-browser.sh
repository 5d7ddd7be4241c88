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
# A test that passed only when run again is named, so that it is not lost in the output (one that
# failed again is among the suite's failures).
plain=$(sed -E 's/\x1b\[[0-9;]*m//g' "$log")
while IFS= read -r name; do
  grep -qF -- "> $name" <<<"$(grep -E '^\s*FAIL\s' <<<"$plain")" || echo "retried after a failure: $name"
done < <(sed -nE 's/^browser state when "(.*)" failed:$/\1/p' <<<"$plain" | sort -u)
rm -f "$log"
exit "$rc"

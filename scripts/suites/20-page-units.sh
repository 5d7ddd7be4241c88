#!/usr/bin/env bash
# The page: strict type check (of the system tests in e2e/ too), then the Vitest unit and component tests.
set -uo pipefail
. "$RIVO_ROOT/scripts/lib/vitest-counts.sh"
cd "$RIVO_ROOT/frontend" || exit 1
npx tsc --noEmit -p . && npx tsc --noEmit -p ../e2e || { echo "0 1" >"$RIVO_SUITE_RESULT"; exit 1; }
log=$(mktemp)
NO_COLOR=1 FORCE_COLOR=0 npx vitest run --passWithNoTests --reporter=default 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
vitest_counts "$log" >"$RIVO_SUITE_RESULT"
rm -f "$log"
exit "$rc"

#!/usr/bin/env bash
# The scripts the host injects into its pages (shell/js), each test in a fresh jsdom window.
set -uo pipefail
. "$RIVO_ROOT/scripts/lib/vitest-counts.sh"
cd "$RIVO_ROOT/frontend" || exit 1
log=$(mktemp)
FORCE_COLOR=0 npx vitest run --config ../shell/js/vitest.config.mjs --reporter=default 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
vitest_counts "$log" >"$RIVO_SUITE_RESULT"
rm -f "$log"
exit "$rc"

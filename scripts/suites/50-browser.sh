#!/usr/bin/env bash
# Browser end-to-end tests: every frontend/e2e/**/*.e2e.ts file in Chromium (playwright-core),
# against a backend stand-in and a page server that the run starts and stops itself.
set -uo pipefail
cd "$RIVO_ROOT/frontend"
log=$(mktemp)
npx vitest run -c e2e/vitest.config.ts --reporter=default 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
p=$(grep -E '^\s*Tests\s' "$log" | grep -oE '[0-9]+ passed' | grep -oE '[0-9]+' | tail -1)
f=$(grep -E '^\s*Tests\s' "$log" | grep -oE '[0-9]+ failed' | grep -oE '[0-9]+' | tail -1)
echo "${p:-0} ${f:-0}" >"$RIVO_SUITE_RESULT"
rm -f "$log"
exit "$rc"

#!/usr/bin/env bash
# The page: strict type check, then the Vitest unit and component tests.
set -uo pipefail
cd "$RIVO_ROOT/frontend"
npx tsc --noEmit -p . || { echo "0 1" >"$RIVO_SUITE_RESULT"; exit 1; }
log=$(mktemp)
npx vitest run --passWithNoTests --reporter=default 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
p=$(grep -E '^\s*Tests\s' "$log" | grep -oE '[0-9]+ passed' | grep -oE '[0-9]+' | tail -1)
f=$(grep -E '^\s*Tests\s' "$log" | grep -oE '[0-9]+ failed' | grep -oE '[0-9]+' | tail -1)
echo "${p:-0} ${f:-0}" >"$RIVO_SUITE_RESULT"
rm -f "$log"
exit "$rc"

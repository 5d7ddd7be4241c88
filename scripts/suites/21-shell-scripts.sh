#!/usr/bin/env bash
# The scripts the host injects into its pages (shell/js), each test in a fresh jsdom window.
set -uo pipefail
cd "$RIVO_ROOT/frontend"
log=$(mktemp)
npx vitest run --config ../shell/js/vitest.config.mjs --reporter=default 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
p=$(grep -E '^\s*Tests\s' "$log" | grep -oE '[0-9]+ passed' | grep -oE '[0-9]+' | tail -1)
f=$(grep -E '^\s*Tests\s' "$log" | grep -oE '[0-9]+ failed' | grep -oE '[0-9]+' | tail -1)
echo "${p:-0} ${f:-0}" >"$RIVO_SUITE_RESULT"
rm -f "$log"
exit "$rc"

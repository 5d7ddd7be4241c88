#!/usr/bin/env bash
# The CSV import and export against LibreOffice Calc (headless, from Debian): sheets saved as CSV in
# the variants of its save dialog are read by the import, and the exports are opened in it
# (e2e/spreadsheet/). Needs no build, stand-in or browser.
set -uo pipefail
. "$RIVO_ROOT/scripts/lib/vitest-counts.sh"
cd "$RIVO_ROOT/e2e" || exit 1
command -v soffice >/dev/null || { echo "soffice is missing: scripts/setup installs libreoffice-calc-nogui"; echo "0 1" >"$RIVO_SUITE_RESULT"; exit 1; }
log=$(mktemp)
NO_COLOR=1 FORCE_COLOR=0 npx vitest run --config spreadsheet/vitest.config.ts --reporter=default 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
vitest_counts "$log" >"$RIVO_SUITE_RESULT"
rm -f "$log"
exit "$rc"

#!/usr/bin/env bash
# Measures the CRM screen's waits in the desktop window (not a test): the list's, the board's and the
# lead timeline's first open, as JSON on stdout (milliseconds; see e2e/browser/crm-leads/waitProbe.ts). Needs
# the test build's host ($RIVO_PAGE_HOST or build/test).
#   e2e/desktop/crm-leads/waits.sh [outDir]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=e2e/desktop/window_shots.sh
source "$here/../window_shots.sh"
run_window_shots crm-waits-desktop crm-leads/waits.driver.tsx ben@demo.rivo "$here/waits_inside.sh" "${1:-}"

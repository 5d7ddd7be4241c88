#!/usr/bin/env bash
# Screenshots of the lead detail in the desktop window's detail panel (not a test): a private
# stand-in with demo data, the desktop test page with the lead screenshot driver, the test host in a
# private desktop; overview and timeline, light and dark. PNGs go to build/screenshots/crm-lead-desktop/
# (or the folder given). Needs the test build's host ($RIVO_PAGE_HOST or build/test).
#   e2e/desktop/crm-lead/screenshots.sh [outDir]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=e2e/desktop/window_shots.sh
source "$here/../window_shots.sh"
run_window_shots crm-lead-desktop crm-lead/shots.driver.tsx anna@demo.rivo "$here/inside_desktop.sh" "${1:-}"

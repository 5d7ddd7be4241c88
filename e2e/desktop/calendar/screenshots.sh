#!/usr/bin/env bash
# Screenshots of the calendar week in the desktop window (not a test): a private stand-in with demo
# data, the desktop test page with the calendar screenshot driver, the test host in a private
# desktop; the week grid and the create sheet, light and dark (the window is never narrower than
# 1024, so always the wide layout). PNGs go to build/screenshots/calendar-desktop/ (or the folder
# given). Needs the test build's host ($RIVO_PAGE_HOST or build/test).
#   e2e/desktop/calendar/screenshots.sh [outDir]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=e2e/desktop/window_shots.sh
source "$here/../window_shots.sh"
run_window_shots calendar-desktop calendar/shots.driver.tsx anna@demo.rivo "$here/inside_desktop.sh" "${1:-}"

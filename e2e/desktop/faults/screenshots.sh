#!/usr/bin/env bash
# Screenshots of the desktop window while its server cannot be reached (not a test): a task saved
# from the create menu shows the connection text, the task list and home keep what they show under
# the notice that refreshing failed; light and dark, 1024 x 700 too. PNGs go to
# build/screenshots/faults-desktop/ (or the folder given). Needs the test build's host
# ($RIVO_PAGE_HOST or build/test).
#   e2e/desktop/faults/screenshots.sh [outDir]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=e2e/desktop/window_shots.sh
source "$here/../window_shots.sh"
run_window_shots faults-desktop faults/shots.driver.tsx ben@demo.rivo "$here/inside_desktop.sh" "${1:-}"

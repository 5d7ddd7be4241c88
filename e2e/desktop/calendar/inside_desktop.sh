#!/usr/bin/env bash
# Runs inside scripts/with-desktop: starts the test host with the calendar screenshot driver, waits
# until the week grid shows, and photographs the window after each key.
#   inside_desktop.sh <test host> <outDir>
set -uo pipefail
# shellcheck source=e2e/desktop/window_shots.sh
source "$(dirname "$0")/../window_shots.sh"
open_shot_window "${1:?executable}" "${2:?output folder}"
wait_for_shots_ready 'calendar-shots-ready*.txt' "the week"
focus_page
shoot "l" window-week-light
shoot "c" window-create-light
shoot "x d" window-week-dark
shoot "c" window-create-dark

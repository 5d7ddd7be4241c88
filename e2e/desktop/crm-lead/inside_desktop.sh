#!/usr/bin/env bash
# Runs inside scripts/with-desktop: starts the test host with the lead screenshot driver, waits until
# the lead shows in the detail panel, and photographs the window after each key.
#   inside_desktop.sh <test host> <outDir>
set -uo pipefail
# shellcheck source=e2e/desktop/window_shots.sh
source "$(dirname "$0")/../window_shots.sh"
open_shot_window "${1:?executable}" "${2:?output folder}"
wait_for_shots_ready 'lead-shots-ready*.txt' "the lead"
focus_page
shoot "l o" window-lead-panel-light
shoot "t" window-lead-timeline-light
shoot "d o" window-lead-panel-dark
shoot "t" window-lead-timeline-dark

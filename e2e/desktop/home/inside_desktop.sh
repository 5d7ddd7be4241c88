#!/usr/bin/env bash
# Runs inside scripts/with-desktop: starts the test host with the home screenshot driver, waits until
# the home screen shows its briefing, and photographs the window after each key.
#   inside_desktop.sh <test host> <outDir>
set -uo pipefail
# shellcheck source=e2e/desktop/window_shots.sh
source "$(dirname "$0")/../window_shots.sh"
open_shot_window "${1:?executable}" "${2:?output folder}"
wait_for_shots_ready 'home-shots-ready*.txt' "the home screen"
focus_page
shoot "l 1" window-home-nord-light
shoot "d" window-home-nord-dark
shoot "l 2" window-home-sued-light
shoot "d" window-home-sued-dark

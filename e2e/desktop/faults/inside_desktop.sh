#!/usr/bin/env bash
# Runs inside scripts/with-desktop: starts the test host with the fault screenshot driver, waits until
# it is signed in, has the page try a task without its server and refresh the task list and home,
# and photographs the window after each key, also at the window's minimum width.
#   inside_desktop.sh <test host> <outDir>
set -uo pipefail
# shellcheck source=e2e/desktop/window_shots.sh
source "$(dirname "$0")/../window_shots.sh"
open_shot_window "${1:?executable}" "${2:?output folder}"
wait_for_shots_ready 'faults-shots-ready*.txt' "the task form without a server"
focus_page
xdotool key t
sleep 5
shoot "l" window-task-without-server-light
shoot "d" window-task-without-server-dark
# Escape closes the task form, then the create menu below it.
xdotool key Escape
sleep 1
xdotool key Escape
sleep 1
shoot "a" window-tasks-refresh-failed-dark
shoot "l" window-tasks-refresh-failed-light
shoot "h" window-home-refresh-failed-light
shoot "d" window-home-refresh-failed-dark
xdotool windowsize --sync "$window" 1024 700
sleep 2
shoot "a" window-tasks-refresh-failed-1024-dark
shoot "l h" window-home-refresh-failed-1024-light

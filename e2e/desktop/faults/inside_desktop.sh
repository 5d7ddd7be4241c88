#!/usr/bin/env bash
# Runs inside scripts/with-desktop: starts the test host with the fault screenshot driver, waits until
# it is signed in, has the page try a task without its server, and photographs the window after each key.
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

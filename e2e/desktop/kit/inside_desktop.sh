#!/usr/bin/env bash
# Runs inside scripts/with-desktop: starts the test host with the kit preview driver and photographs
# its window after each key that switches scheme or overlay.
#   inside_desktop.sh <test host> <outDir>
set -uo pipefail
# shellcheck source=e2e/desktop/window_shots.sh
source "$(dirname "$0")/../window_shots.sh"
open_shot_window "${1:?executable}" "${2:?output folder}"

# Wait for the page's first paint (a blank window has only a handful of colours).
for _ in $(seq 1 60); do
  capture "$out/.probe.png"
  [ "$(identify -format %k "$out/.probe.png")" -gt 50 ] && break
  sleep 0.5
done
rm -f "$out/.probe.png"
# Keys go to the web view once it has the focus: click into the empty left margin.
xdotool mousemove --window "$window" 8 400 click 1
sleep 0.5

shoot "l n" window-light
shoot "s" window-light-sheet
shoot "n g" window-light-dialog
shoot "n d" window-dark
shoot "s" window-dark-sheet
shoot "n t" window-dark-toast

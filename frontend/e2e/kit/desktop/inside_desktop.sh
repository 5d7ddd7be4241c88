#!/usr/bin/env bash
# Runs inside scripts/with-desktop: starts the test host with the kit preview driver and photographs
# its window after each key that switches scheme or overlay.
#   inside_desktop.sh <test host> <outDir>
set -uo pipefail
rivo=${1:?executable}
out=${2:?output folder}
"$rivo" >"$out/host.log" 2>&1 &
app=$!
trap 'kill "$app" 2>/dev/null; wait "$app" 2>/dev/null' EXIT

window=""
for _ in $(seq 1 300); do
  window=$(xdotool search --onlyvisible --name '^RIVO$' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  kill -0 "$app" 2>/dev/null || { echo "the host ended early:"; cat "$out/host.log"; exit 1; }
  sleep 0.1
done
[ -n "$window" ] || { echo "no window named RIVO"; exit 1; }
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"

# The window's area of the screen, as the user sees it.
capture() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$1"
}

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

shoot() {
  local keys=$1 name=$2
  for key in $keys; do
    xdotool key "$key"
    sleep 0.3
  done
  # Let the fade-ins end and the web view repaint.
  sleep 2
  capture "$out/$name.png" && echo "$out/$name.png"
}
shoot "l n" window-light
shoot "s" window-light-sheet
shoot "n g" window-light-dialog
shoot "n d" window-dark
shoot "s" window-dark-sheet
shoot "n t" window-dark-toast

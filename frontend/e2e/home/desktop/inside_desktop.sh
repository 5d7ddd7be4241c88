#!/usr/bin/env bash
# Runs inside scripts/with-desktop: starts the test host with the home screenshot driver, waits until
# the home screen shows its briefing, and photographs the window after each key.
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

ready=""
for _ in $(seq 1 240); do
  ready=$(find "$HOME/Downloads" -name 'home-shots-ready*.txt' 2>/dev/null | head -1)
  [ -n "$ready" ] && break
  sleep 0.5
done
if [ -z "$ready" ] || ! grep -q '"ok":true' "$ready"; then
  echo "the home screen did not show: $(cat "$ready" 2>/dev/null)"
  tail -20 "$out/host.log"
  exit 1
fi

capture() {
  import -window "$window" "$1"
}
# Keys go to the web view once it has the focus: click into the empty left margin.
xdotool mousemove --window "$window" 8 600 click 1
# The web view may show its previous frame for a moment after the driver is done.
sleep 3
shoot() {
  local keys=$1 name=$2
  for key in $keys; do
    xdotool key "$key"
    sleep 0.3
  done
  sleep 2
  capture "$out/$name.png" && echo "$out/$name.png"
}
shoot "l 1" window-home-nord-light
shoot "d" window-home-nord-dark
shoot "l 2" window-home-sued-light
shoot "d" window-home-sued-dark

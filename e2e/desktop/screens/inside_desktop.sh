#!/usr/bin/env bash
# Runs inside scripts/with-desktop for screenshots.sh: starts the test host with the screens driver
# and follows its numbered step files in the downloads folder (steps.ts): a picture to take (the
# window's area of the screen, once two captures in a row agree), a width to give the window, the
# end. After each step it presses F8, which tells the driver to go on.
#   inside_desktop.sh <test host> <outDir>
set -uo pipefail
downloads="$HOME/Downloads"
# shellcheck source=e2e/desktop/window_shots.sh
source "$(dirname "$0")/../window_shots.sh"
open_shot_window "${1:?executable}" "${2:?output folder}"

# Sets WIDTH, HEIGHT, X and Y of the window.
# shellcheck disable=SC2034
geometry() { WIDTH=0 HEIGHT=0 X=0 Y=0; eval "$(xdotool getwindowgeometry --shell "$window")"; }
# The window's own pixels (the frame's title bar and handle are not part of it).
grab() {
  geometry
  import -window "$window" -depth 8 "$1"
}
# The web view repaints a moment after the page is done: take pictures until two agree.
capture() {
  local file=$1 previous="" current
  for _ in $(seq 1 12); do
    grab "$out/.probe.rgb"
    current=$(md5sum <"$out/.probe.rgb")
    [ "$current" = "$previous" ] && break
    previous=$current
    sleep 0.4
  done
  convert -size "${WIDTH}x${HEIGHT}" -depth 8 "rgb:$out/.probe.rgb" "$file"
  rm -f "$out/.probe.rgb"
}
# Keys reach the web view once it has the focus: click into the sign-in screen's empty left margin,
# then move the pointer off the window so that nothing shows a hover.
geometry
xdotool mousemove --window "$window" 8 $((HEIGHT - 8)) click 1
xdotool mousemove 0 0
acknowledge() { xdotool key F8; }

step=1
failed=()
while :; do
  file="$downloads/$(printf 'step-%04d.txt' "$step")"
  for _ in $(seq 1 3000); do
    [ -s "$file" ] && break
    kill -0 "$app" 2>/dev/null || { echo "the host ended:"; tail -20 "$out/host.log"; exit 1; }
    if [ -e "$downloads/desktop-page-error.txt" ]; then cat "$downloads/desktop-page-error.txt"; exit 1; fi
    sleep 0.1
  done
  [ -s "$file" ] || { echo "no step $step after five minutes"; tail -20 "$out/host.log"; exit 1; }
  state=$(cat "$file")
  case "$state" in
    *'"done":true'*)
      echo "$state"
      break
      ;;
    *'"width":'*)
      width=$(sed -E 's/.*"width":([0-9]+).*/\1/' <<<"$state")
      xdotool windowsize "$window" "$width" 800
      for _ in $(seq 1 100); do
        geometry
        [ "$WIDTH" = "$width" ] && break
        sleep 0.1
      done
      ;;
    *'"shot":'*)
      name=$(sed -E 's/.*"shot":"([^"]+)".*/\1/' <<<"$state")
      [[ "$state" == *'"error":'* ]] && failed+=("$state")
      capture "$out/$name.png" && echo "$out/$name.png"
      ;;
  esac
  acknowledge
  step=$((step + 1))
done
if ((${#failed[@]})); then
  echo "screens that did not show:"
  printf '  %s\n' "${failed[@]}"
fi

#!/usr/bin/env bash
# Desktop tests of the real host under a private desktop (run through scripts/with-desktop):
#   desktop_test.sh <build dir>
# Writes "PASSED FAILED" to $RIVO_SUITE_RESULT when set.
set -uo pipefail
build=${1:?build dir}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/lib/desktop-windows.sh
source "${RIVO_ROOT:-$(cd "$here/../../.." && pwd)}/scripts/lib/desktop-windows.sh"
rivo="$build/src/rivo"
probe="$build/shell/tests/rivo_desktop_probe"
failure_probe="$build/src/tests/rivo_startup_failure_probe"
work=$(mktemp -d)
# WebKitGTK's own allocations are not ours to track in the sanitizer build.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

passed=0
failed=0
pass() { echo "PASS $1"; passed=$((passed + 1)); }
fail() { echo "FAIL $1: $2"; failed=$((failed + 1)); }

cleanup() {
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

window_geometry() {  # prints "x y width height" of the window's client area
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /^  Width/ {w=$2} /^  Height/ {h=$2} END {print x, y, w, h}'
}

# Distinct colours in a screenshot of the window: a page that drew text has many, a blank one 1.
window_colours() {
  import -window "$1" "$work/window.png" 2>/dev/null && convert "$work/window.png" -format %k info:
}

# --- the real executable: window, page, limits, close ------------------------------------------
"$rivo" >"$work/rivo.out" 2>"$work/rivo.err" &
app_pid=$!
if id=$(wait_for_window); then
  pass "rivo opens the window \"RIVO\""
  read -r x y w h <<<"$(window_geometry "$id")"
  if [ "$w" = 1280 ] && [ "$h" = 800 ]; then pass "window is 1280x800"; else fail "window size" "${w}x${h}"; fi
  # Centred on the 1920x1080 screen; the frame's title bar shifts the client area a little.
  cx=$((x + w / 2)); cy=$((y + h / 2))
  if [ $((cx - 960)) -ge -2 ] && [ $((cx - 960)) -le 2 ] && [ $((cy - 540)) -ge -2 ] && [ $((cy - 540)) -le 40 ]; then
    pass "window is centred"
  else
    fail "window centred" "client area at $x,$y"
  fi

  root=${RIVO_ROOT:-$(cd "$here/../../.." && pwd)}
  if why=$("$here/window_icon_matches.py" "$id" "$root/assets/icons/32x32.png"); then
    pass "the window icon is the compiled-in 32x32 image"
  else
    fail "window icon" "$why"
  fi

  colours=1
  for _ in $(seq 1 100); do
    colours=$(window_colours "$id" || echo 1)
    [ "${colours:-1}" -gt 8 ] && break
    sleep 0.2
  done
  if [ "${colours:-1}" -gt 8 ]; then
    pass "the page is drawn ($colours colours)"
    cp "$work/window.png" "${RIVO_DESKTOP_SCREENSHOT:-/dev/null}" 2>/dev/null || true
  else
    fail "page drawn" "screenshot has $colours colour(s)"
  fi

  xdotool windowsize "$id" 600 400
  sleep 0.5
  read -r _ _ w h <<<"$(window_geometry "$id")"
  if [ "$w" -ge 1024 ] && [ "$h" -ge 700 ]; then pass "window keeps its minimum 1024x700"; else fail "minimum size" "${w}x${h}"; fi
  xdotool windowsize "$id" 1500 900
  sleep 0.5
  read -r _ _ w h <<<"$(window_geometry "$id")"
  if [ "$w" = 1500 ] && [ "$h" = 900 ]; then pass "window can be made larger"; else fail "resize larger" "${w}x${h}"; fi

  wmctrl -i -c "$id"
  wait_for_exit "$app_pid" 20
  code=$exit_code
  app_pid=""
  if [ "$code" = 0 ]; then pass "closing the window ends rivo with exit code 0"; else fail "exit on close" "exit code $code"; cat "$work/rivo.err"; fi
else
  fail "rivo opens the window" "no window titled RIVO"
  cat "$work/rivo.err"
  kill "$app_pid" 2>/dev/null
  app_pid=""
fi

# --- a failed configuration record: 101, one line, no window ------------------------------------
"$failure_probe" plain >"$work/fail.out" 2>"$work/fail.err" &
fail_pid=$!
wait_for_exit "$fail_pid" 20
code=$exit_code
lines=$(wc -l <"$work/fail.err")
windows=$(wmctrl -l | wc -l)
if [ "$code" = 101 ] && [ "$lines" = 1 ] && [ "$windows" = 0 ] && grep -q "generated context" "$work/fail.err"; then
  pass "context failure gives exit code 101, one stderr line, no window"
else
  fail "context failure" "exit $code, $lines stderr lines, $windows windows: $(cat "$work/fail.err")"
fi

# --- local storage survives a restart ------------------------------------------------------------
probe_run() {  # token -> sets probe_result to the probe's final title and exit code
  local token=$1 title=""
  "$probe" "$here/probe.js" "$token" >"$work/probe.out" 2>"$work/probe.err" &
  app_pid=$!
  for _ in $(seq 1 300); do
    title=$(grep -o 'probe|.*' "$work/probe.out" | tail -1)
    [ -n "$title" ] && break
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  local id
  id=$(wait_for_window) && wmctrl -i -c "$id"
  wait_for_exit "$app_pid" 20
  app_pid=""
  probe_result="$title exit=$exit_code"
}
probe_run first-run
first=$probe_result
probe_run second-run
second=$probe_result
page_types="text/html;text/html;image/vnd.microsoft.icon"
if [ "$first" = "probe|none|rendered|$page_types exit=0" ]; then
  pass "host script runs before the page, the page renders, answers carry their Content-Type"
else
  fail "first probe run" "$first"; cat "$work/probe.err"
fi
if [ "$second" = "probe|first-run|rendered|$page_types exit=0" ] && [ -d "$XDG_DATA_HOME/com.belura.rivo" ]; then
  pass "local storage written in one run is read in the next"
else
  fail "local storage across runs" "$second"; ls -R "$XDG_DATA_HOME"; cat "$work/probe.err"
fi

# --- navigation: outside targets leave the web view only through the opener ---------------------
"$probe" "$here/navigation_probe.js" nav --record-opener >"$work/nav.out" 2>"$work/nav.err" &
app_pid=$!
ready=""
for _ in $(seq 1 300); do
  ready=$(grep -o 'probe|ready|.*' "$work/nav.out" | tail -1)
  [ -n "$ready" ] && break
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
after=""
if id=$(wait_for_window) && [ -n "$ready" ]; then
  read -r x y w h <<<"$(window_geometry "$id")"
  xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 1
  for _ in $(seq 1 100); do
    after=$(grep -o 'probe|after-click|.*' "$work/nav.out" | tail -1)
    [ -n "$after" ] && break
    sleep 0.1
  done
  wmctrl -i -c "$id"
fi
wait_for_exit "$app_pid" 20
app_pid=""
# The page's own router may move within the app origin (to its sign-in route); only leaving it counts.
if [[ "$ready" == "probe|ready|rivo://localhost/"* ]] && ! grep -q "scripted" "$work/nav.out"; then
  pass "a script-driven navigation away is refused and not handed on"
else
  fail "scripted navigation" "$ready / $(grep opened: "$work/nav.out" | tr '\n' ' ')"
fi
if grep -qx "opened: https://example.com/clicked" "$work/nav.out" &&
   [[ "$after" == "probe|after-click|rivo://localhost/"* ]]; then
  pass "a clicked outside link goes to the opener, the page stays"
else
  fail "clicked outside link" "$after / $(grep opened: "$work/nav.out" | tr '\n' ' ')"; cat "$work/nav.err"
fi

# --- the page's context menu: editing in German, no navigation or reload; F5 and Ctrl+R inert ---
"$probe" "$here/context_menu_probe.js" menu --report-context-menu >"$work/menu.out" 2>"$work/menu.err" &
app_pid=$!
menu_ready() { grep -q '^title: probe|ready|1' "$work/menu.out"; }
for _ in $(seq 1 300); do
  menu_ready && break
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
bare_menu=""
field_menu=""
if id=$(wait_for_window) && menu_ready; then
  read -r x y w h <<<"$(window_geometry "$id")"
  # The bare page has nothing to edit or copy.
  xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 3
  sleep 1
  bare_menu=$(grep '^context menu:' "$work/menu.out" | head -1)
  xdotool key Escape
  # The text field with its text selected.
  xdotool mousemove --sync $((x + 100)) $((y + 60)) click 3
  for _ in $(seq 1 50); do
    field_menu=$(grep '^context menu:' "$work/menu.out" | grep -v -x -F "$bare_menu" | head -1)
    [ -n "$field_menu" ] && break
    sleep 0.1
  done
  sleep 0.5
  import -window root "$work/context-menu.png" 2>/dev/null &&
    cp "$work/context-menu.png" "${RIVO_CONTEXT_MENU_SCREENSHOT:-/dev/null}" 2>/dev/null
  xdotool key Escape
  xdotool windowactivate --sync "$id" key --clearmodifiers F5 ctrl+r ctrl+shift+r
  sleep 2
  wmctrl -i -c "$id"
fi
wait_for_exit "$app_pid" 20
app_pid=""
# Debug builds add the developer tools' entry, "Element _untersuchen", to every menu.
bare_menu=${bare_menu%Element _untersuchen}
field_menu=${field_menu%|--|Element _untersuchen}
if [ "$bare_menu" = "" ] || [ "$bare_menu" = "context menu: " ]; then
  pass "the bare page offers no context menu (no back, forward, stop or reload)"
else
  fail "bare page's context menu" "'$bare_menu'"
fi
expected_field="context menu: Aus_schneiden|_Kopieren|E_infügen|_Löschen|--|_Alles auswählen|_Emoji einfügen"
if [ "$field_menu" = "$expected_field" ]; then
  pass "a text field's context menu offers the editing entries in German"
else
  fail "text field's context menu" "'$field_menu'"; cat "$work/menu.err"
fi
if ! grep -q '^title: probe|ready|2' "$work/menu.out" && menu_ready; then
  pass "F5, Ctrl+R and Ctrl+Shift+R do not reload the page"
else
  fail "reload keys" "$(grep '^title: probe' "$work/menu.out" | tr '\n' ' ')"
fi

echo "desktop: $passed passed, $failed failed"
[ -n "${RIVO_SUITE_RESULT:-}" ] && echo "$passed $failed" >"$RIVO_SUITE_RESULT"
[ "$failed" -eq 0 ]

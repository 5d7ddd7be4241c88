#!/usr/bin/env bash
# The bridge in the real window (run through scripts/with-desktop):
#   desktop_test.sh <build dir>
# Starts the test host, collects the probe's case reports from the title and the fake opener's
# records, and writes "PASSED FAILED" to $RIVO_SUITE_RESULT when set.
set -uo pipefail
build=${1:?build dir}
here=$(cd "$(dirname "$0")" && pwd)
probe="$build/shell/ipc/tests/desktop/rivo_bridge_probe"
work=$(mktemp -d)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
passed=0
failed=0
cleanup() {
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A Downloads folder of its own name, so that the path module's answer is known here.
mkdir -p "$XDG_CONFIG_HOME"
echo 'XDG_DOWNLOAD_DIR="$HOME/Herunterladen"' >"$XDG_CONFIG_HOME/user-dirs.dirs"

"$probe" "$here/bridge_probe.js" >"$work/out" 2>"$work/err" &
app_pid=$!
menu_keys_sent=""
popup_seen=""
popup_gone=""
tray_seen=""
tray_gone=""
notifier=(/usr/bin/python3 "${RIVO_ROOT:-$here/../../../..}/scripts/lib/status-notifier.py")
# The tray item as the StatusNotifier watcher sees it (it registers a moment after it is made),
# then a click on its menu item there.
read_tray() {
  for _ in $(seq 1 50); do
    "${notifier[@]}" show "$RIVO_STATUS_NOTIFIER_LOG" rivo-probe >"$work/tray.json" 2>"$work/tray.err" && break
    sleep 0.1
  done
  "${notifier[@]}" click "$RIVO_STATUS_NOTIFIER_LOG" rivo-probe "RIVO öffnen" >>"$work/tray.err" 2>&1
}
# A window of the application on the screen that the window manager does not frame, as GTK's popup
# menus are (GTK's own 1×1 helper windows off the screen are not meant); with "framed", the
# application's framed window instead.
app_window() {
  local id info wanted=yes
  [ "${1:-popup}" = framed ] && wanted=no
  for id in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
    info=$(xwininfo -id "$id" 2>/dev/null | awk -F': *' '
      /Absolute upper-left X/ {x=$2} /Absolute upper-left Y/ {y=$2} /Width/ {w=$2} /Override Redirect State/ {o=$2}
      END {print ((x >= 0 && y >= 0 && w > 1) ? o : "off-screen")}')
    [ "$info" = "$wanted" ] && { echo "$id"; return 0; }
  done
  return 1
}
# Absolute x and y of a window's content as the X server reports them.
origin_of() { xwininfo -id "$1" | awk -F: '/Absolute upper-left X/ {x=$2} /Absolute upper-left Y/ {y=$2} END {print x+0 "|" y+0}'; }
# The popup menu: shown where the page asked, relative to the window's content, then picked with the
# keyboard; once picked it is gone.
handle_popup() {
  local asked popup framed window_at popup_at
  asked=$(grep -m1 '^title: bridge-probe|popup-ready|' "$work/out" | sed 's/^title: bridge-probe|popup-ready|//')
  for _ in $(seq 1 100); do popup=$(app_window popup) && break; sleep 0.1; done
  framed=$(app_window framed)
  if [ -z "$popup" ] || [ -z "$framed" ]; then
    popup_seen="no popup window under the X server (framed: ${framed:-none})"
    return
  fi
  window_at=$(origin_of "$framed")
  popup_at=$(origin_of "$popup")
  popup_seen="popup at $popup_at, window content at $window_at, asked $asked"
  if [ "$popup_at" = "$((${window_at%|*} + ${asked%|*}))|$((${window_at#*|} + ${asked#*|}))" ]; then
    popup_seen="yes: $popup_seen"
  fi
  xdotool key --clearmodifiers Down Down Return
  popup_gone=no
  for _ in $(seq 1 100); do
    xwininfo -id "$popup" 2>/dev/null | grep -q 'Map State: IsViewable' || { popup_gone=yes; break; }
    sleep 0.1
  done
}
for _ in $(seq 1 600); do
  grep -q '^title: bridge-probe|done' "$work/out" && break
  if [ -z "$popup_seen" ] && grep -q '^title: bridge-probe|popup-ready|' "$work/out"; then
    handle_popup
  fi
  if [ -z "$tray_seen" ] && grep -q '^title: bridge-probe|tray-ready' "$work/out"; then
    read_tray
    tray_seen=yes
  fi
  if [ -z "$tray_gone" ] && grep -q '^title: bridge-probe|tray-removed' "$work/out"; then
    tray_gone=no
    for _ in $(seq 1 50); do
      "${notifier[@]}" gone "$RIVO_STATUS_NOTIFIER_LOG" rivo-probe && { tray_gone=yes; break; }
      sleep 0.1
    done
  fi
  if [ -z "$menu_keys_sent" ] && grep -q '^title: bridge-probe|menu-ready' "$work/out"; then
    menu_window=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -1)
    xdotool windowactivate --sync "$menu_window" key --clearmodifiers F10 Down Return
    menu_keys_sent=yes
  fi
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
# The window as the X server reports it, while it is still open.
window_id=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -1)
x_geometry=""
if [ -n "$window_id" ]; then
  x_geometry=$(xwininfo -id "$window_id" | awk -F: '
    /Absolute upper-left X/ {x=$2} /Absolute upper-left Y/ {y=$2} /Width/ {w=$2} /Height/ {h=$2}
    END {gsub(/ /, "", x); gsub(/ /, "", y); gsub(/ /, "", w); gsub(/ /, "", h); print x "|" y "|" w "|" h}')
fi
kill "$app_pid" 2>/dev/null
wait "$app_pid" 2>/dev/null
app_pid=

expected=(acl-refusal unknown-app-command save-download-missing-contents keyring-round-trip
  keyring-never-stored-is-null keyring-limit open-url-file-refused open-url-mailto-and-https
  foreign-invoke-key-unanswered answers-out-of-order events-reach-listeners channel-delivers-in-order
  keyring-secret-round-trip app-module window-module-matches-the-page webview-module path-module
  image-and-resources-modules tray-module granted-commands-have-handlers menu-module-items
  menu-module-popup menu-module-window-menu)
for name in "${expected[@]}"; do
  line=$(grep -m1 "^title: bridge-probe|$name|" "$work/out")
  if [[ "$line" == *"|PASS" ]]; then
    echo "PASS $name"; passed=$((passed + 1))
  else
    echo "FAIL $name: ${line:-no report}"; failed=$((failed + 1))
  fi
done
# The fake opener saw exactly the two allowed addresses.
opened=$(grep '^opened: ' "$work/out" | sed 's/^opened: //' | tr '\n' ' ')
if [ "$opened" = "mailto:probe@example.com https://example.com/probe " ]; then
  echo "PASS opener received mailto: and https:"; passed=$((passed + 1))
else
  echo "FAIL opener records: '$opened'"; failed=$((failed + 1))
fi
# What the page read through the window and path modules equals what the system reports.
page_geometry=$(grep -m1 '^title: bridge-probe|geometry|' "$work/out" | sed 's/^title: bridge-probe|geometry|//')
if [ -n "$x_geometry" ] && [ "$page_geometry" = "$x_geometry" ]; then
  echo "PASS window position and size equal the X server's"; passed=$((passed + 1))
else
  echo "FAIL window geometry: page '$page_geometry', X server '$x_geometry'"; failed=$((failed + 1))
fi
page_paths=$(grep -m1 '^title: bridge-probe|paths|' "$work/out" | sed 's/^title: bridge-probe|paths|//')
if [ "$page_paths" = "$HOME/Herunterladen|$HOME" ]; then
  echo "PASS Downloads and home folders are the desktop's"; passed=$((passed + 1))
else
  echo "FAIL folders: page '$page_paths', expected '$HOME/Herunterladen|$HOME'"; failed=$((failed + 1))
fi
expected_tray='{"Id": "rivo-probe", "Status": "Active", "Title": "RIVO Probe", "XAyatanaLabel": "3 neu", "iconIsPng": true, "menu": ["RIVO öffnen"]}'
if [ "$(cat "$work/tray.json" 2>/dev/null)" = "$expected_tray" ]; then
  echo "PASS the tray icon registers with the StatusNotifier watcher with its icon, tooltip, title and menu"
  passed=$((passed + 1))
else
  echo "FAIL tray item: '$(cat "$work/tray.json" 2>/dev/null)' $(cat "$work/tray.err" 2>/dev/null)"
  failed=$((failed + 1))
fi
if [[ "$popup_seen" == yes:* ]]; then
  echo "PASS the popup menu shows in the window where the page asked (${popup_seen#yes: })"; passed=$((passed + 1))
else
  echo "FAIL popup menu: ${popup_seen:-never shown}"; failed=$((failed + 1))
fi
if [ "$popup_gone" = yes ]; then
  echo "PASS the popup menu closes once an item is picked"; passed=$((passed + 1))
else
  echo "FAIL picked popup menu: ${popup_gone:-never picked}"; failed=$((failed + 1))
fi
if [ "$tray_gone" = yes ]; then
  echo "PASS a removed tray icon leaves the StatusNotifier host"; passed=$((passed + 1))
else
  echo "FAIL removed tray icon: ${tray_gone:-never removed}"; failed=$((failed + 1))
fi
if [ "$failed" -gt 0 ]; then
  echo "--- host stderr (tail)"; tail -20 "$work/err"
fi
[ -n "${RIVO_SUITE_RESULT:-}" ] && echo "$passed $failed" >"$RIVO_SUITE_RESULT"
[ "$failed" -eq 0 ]

#!/usr/bin/env bash
# The window starts on the background of the theme the page will show: after a start that kept the
# dark (or light) pick, every picture of the next start's window, from its first one until the page
# has drawn, is dark (or light). Without that, a dark start shows a white window first.
# shellcheck source=e2e/desktop/lib.sh
source "$RIVO_ROOT/e2e/desktop/lib.sh"
# shellcheck source=scripts/lib/desktop-windows.sh
source "$RIVO_ROOT/scripts/lib/desktop-windows.sh"
frames=$(mktemp)
on_exit() { rm -f "$frames"; }

# Closes the window as a user would, so that the page's storage is written out.
close_window() {
  wmctrl -c RIVO
  wait_for_exit "$app_pid" 30
  app_pid=""
}

# mode | the page's background | the brightness every picture must have (from, to)
for case in "dark|rgb(15, 15, 16)|0|0.3" "light|rgb(255, 255, 255)|0.7|1"; do
  IFS='|' read -r mode background low high <<<"$case"
  rm -f "$downloads"/darkstart-state*.txt
  use_driver appshell/darkStart.driver.tsx theme="$mode"
  start_app
  if ! report=$(wait_for_download 'darkstart-state*.txt' 120 "\"$background\""); then
    fail "$mode pick kept" "${report:-no report}; host: $(app_output 10)"
    stop_app
    continue
  fi
  close_window

  rm -f "$downloads"/darkstart-state*.txt
  use_driver appshell/darkStart.driver.tsx
  start_app
  if ! id=$(wait_for_window); then
    fail "$mode start" "no window; host: $(app_output 10)"
    stop_app
    continue
  fi
  /usr/bin/python3 "$RIVO_ROOT/e2e/desktop/frame_brightness.py" "$id" 6 >"$frames" 2>&1
  report=$(wait_for_download 'darkstart-state*.txt' 60 "\"$background\"")
  off=$(awk -v low="$low" -v high="$high" 'NF == 2 && ($2 < low || $2 > high)' "$frames" | head -3 | tr '\n' ' ')
  count=$(grep -c '^[0-9]* [0-9.]*$' "$frames")
  if [ -n "$report" ] && [ "$count" -gt 10 ] && [ -z "$off" ]; then
    pass "a $mode start shows no other frame ($count pictures of the window's first seconds)"
  else
    fail "$mode start" "$count pictures, off the theme (ms brightness): ${off:-none}; page: ${report:-no report}"
  fi
  close_window
done

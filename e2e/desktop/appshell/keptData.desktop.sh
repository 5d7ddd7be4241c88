#!/usr/bin/env bash
# scripts/run keeps the desktop's data between runs: a first run signs in and picks the dark theme,
# a second run opens signed in and dark, and `scripts/run --fresh` opens on the sign-in screen with
# the default theme again. scripts/run is started as a newcomer would start it, without a DISPLAY,
# so that it makes its own private desktop whose data stay in a folder of this test; it starts the
# test host with the desktop test page (RIVO_RUN_APP) on this run's stand-in, which it leaves
# running because it was running before, and says so; the desktop session's D-Bus lines stay out of
# its output.
# shellcheck source=e2e/desktop/lib.sh
source "$RIVO_ROOT/e2e/desktop/lib.sh"
# shellcheck source=scripts/lib/desktop-windows.sh
source "$RIVO_ROOT/scripts/lib/desktop-windows.sh"
run_dir=$(mktemp -d)
logs=$(mktemp -d)
# The window's downloads folder, where the driver's reports land, is in the kept HOME.
downloads="$run_dir/home/Downloads"
use_driver appshell/keptData.driver.tsx email=ben@demo.rivo password="$RIVO_DEMO_PASSWORD"

run_pid=""
run_log=""
on_exit() {
  [ -n "$run_pid" ] && end_run
  rm -rf "$run_dir" "$logs"
}

# start_run NAME SETUP [ARGS…]: scripts/run ARGS in the background, the driver told to sign in and
# pick the theme when SETUP is 1; the output goes to $logs/NAME.log.
start_run() {
  run_log="$logs/$1.log"
  local setup=$2
  shift 2
  env -u DISPLAY RIVO_RUN_DIR="$run_dir" RIVO_RUN_APP="$RIVO_PAGE_HOST" RIVO_PAGE_PARAM_setUp="$setup" \
    "$RIVO_ROOT/scripts/run" "$@" >"$run_log" 2>&1 &
  run_pid=$!
  # wait_for_download gives up early when this process has ended.
  app_pid=$run_pid
}

run_display() { sed -n 's/^run: RIVO runs on display \(:[0-9]*\)\..*/\1/p' "$run_log" | head -1; }

# Closes the window as a user would and waits for scripts/run to end (exit_code).
end_run() {
  local display
  display=$(run_display)
  [ -n "$display" ] && DISPLAY=$display wmctrl -c RIVO
  wait_for_exit "$run_pid" 60
  run_pid=""
  app_pid=""
}

# The mean brightness (0 dark … 1 light) of the window on the run's display.
window_brightness() {
  local display id shot="$logs/window.png"
  display=$(run_display)
  id=$(DISPLAY=$display rivo_windows | head -1)
  [ -n "$id" ] && DISPLAY=$display import -window "$id" "$shot" 2>/dev/null &&
    convert "$shot" -colorspace Gray -format '%[fx:mean]' info:
}

run_output() { tail -n 15 "$run_log"; }

# While a run is open, another scripts/run on the same data (a virtual display of its own) reaches
# the running copy: it hands over and ends with 0, and the minimised window comes back.
hand_over_to_the_running_copy() {
  local display id log="$logs/again.log" pid state=""
  display=$(run_display)
  id=$(DISPLAY=$display rivo_windows | head -1)
  DISPLAY=$display xdotool windowminimize --sync "$id"
  # A group of its own: a copy that did not hand over is stopped with all it started.
  env -u DISPLAY RIVO_RUN_DIR="$run_dir" RIVO_RUN_APP="$RIVO_PAGE_HOST" setsid "$RIVO_ROOT/scripts/run" \
    >"$log" 2>&1 &
  pid=$!
  wait_for_exit "$pid" 60
  [ "$exit_code" = timeout ] && kill -- -"$pid" 2>/dev/null
  for _ in $(seq 1 50); do
    state=$(DISPLAY=$display xprop -id "$id" _NET_WM_STATE 2>&1)
    [[ "$state" != *_NET_WM_STATE_HIDDEN* ]] && break
    sleep 0.1
  done
  if [ "$exit_code" = 0 ] && grep -q 'already runs on these data' "$log" &&
     [[ "$state" != *_NET_WM_STATE_HIDDEN* ]] && [ "$(DISPLAY=$display rivo_windows | wc -l)" = 1 ]; then
    pass "another scripts/run hands over to the running copy, whose window comes back, and ends with 0"
  else
    fail "another scripts/run" "exit code $exit_code; window state '$state'; its output: $(tail -n 8 "$log")"
  fi
}

# --- first run: sign in, pick the dark theme -----------------------------------------------------
start_run first 1
if report=$(wait_for_download 'keptdata-state*.txt' 180 '"setUp":"done"' '"theme":"dark"'); then
  pass "a first scripts/run signs in and picks the dark theme"
else
  fail "first run" "report: ${report:-none}; scripts/run: $(run_output)"
fi
end_run
if [ "$exit_code" = 0 ]; then
  pass "closing the window ends scripts/run with exit code 0"
else
  fail "first run's end" "exit code $exit_code; scripts/run: $(run_output)"
fi
# The desktop session's own lines stay out of the output; what ended and what keeps running is said.
if grep -qE 'dbus-daemon|org\.a11y|SpiRegistry|Failed to set fd limit' "$run_log"; then
  fail "scripts/run's output" "the session bus speaks: $(grep -E 'dbus-daemon|a11y|SpiRegistry' "$run_log" | head -3)"
elif grep -q '^run: RIVO has ended (exit code 0); its private display and desktop session' "$run_log" &&
     grep -q '^run: the backend stand-in keeps running, as it ran before this start' "$run_log"; then
  pass "scripts/run says what ended with the window and that the stand-in keeps running, without the session bus's lines"
else
  fail "scripts/run's last lines" "$(run_output)"
fi
mode=$(stat -c %a "$run_dir/keyring-password" 2>/dev/null)
if [ "$mode" = 600 ] && [ -s "$run_dir/home/.local/share/keyrings/login.keyring" ]; then
  pass "the keyring and its password (mode 0600) are kept in the run's folder"
else
  fail "kept keyring" "password file mode '${mode:-missing}'; $(ls -la "$run_dir/home/.local/share/keyrings" 2>&1)"
fi

# --- second run: signed in, still dark -----------------------------------------------------------
rm -f "$downloads"/keptdata-state*.txt
start_run second ""
if report=$(wait_for_download 'keptdata-state*.txt' 180 '"path":"/home' '"theme":"dark"' '"setUp":"none"'); then
  # The page may still be drawing its first frame; the picture settles within a few seconds.
  brightness=1
  for _ in $(seq 1 30); do
    brightness=$(window_brightness || echo 1)
    awk -v b="$brightness" 'BEGIN { exit !(b < 0.3) }' && break
    sleep 0.5
  done
  if awk -v b="$brightness" 'BEGIN { exit !(b < 0.3) }'; then
    pass "a second scripts/run opens signed in with the dark theme kept"
  else
    fail "second run's window" "signed in and dark in the page, but the window's brightness is $brightness"
  fi
  hand_over_to_the_running_copy
else
  fail "second run" "report: ${report:-none}; scripts/run: $(run_output)"
fi
end_run

# --- --fresh: everything kept is gone ------------------------------------------------------------
start_run fresh "" --fresh
if report=$(wait_for_download 'keptdata-state*.txt' 180 '"path":"/login"' '"theme":"system"') &&
   grep -q 'removing the kept desktop data' "$run_log"; then
  pass "scripts/run --fresh opens on the sign-in screen with the default theme"
else
  fail "fresh run" "report: ${report:-none}; scripts/run: $(run_output)"
fi
end_run

#!/usr/bin/env bash
# Second starts against a running copy, under a private desktop (run through scripts/with-desktop):
#   second_instance_desktop_test.sh <build dir>
# The first copy is the hand-over probe (the real application plus a page probe that reports deep
# links through the title); second copies are the real `rivo`. Writes "PASSED FAILED" to
# $RIVO_SUITE_RESULT when set.
set -uo pipefail
build=${1:?build dir}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/lib/desktop-windows.sh
source "${RIVO_ROOT:-$(cd "$here/../../../.." && pwd)}/scripts/lib/desktop-windows.sh"
rivo="$build/src/rivo"
probe="$build/src/second_instance/tests/rivo_hand_over_probe"
work=$(mktemp -d)
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
export RIVO_PROBE_SCRIPT="$here/deep_link_probe.js"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:suppressions=$here/ubsan.supp}

passed=0
failed=0
pass() { echo "PASS $1"; passed=$((passed + 1)); }
fail() { echo "FAIL $1: $2"; failed=$((failed + 1)); }

cleanup() {
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Waits until the probe's latest title contains $1 (fixed text); returns 1 after 30 s.
wait_for_title() {
  for _ in $(seq 1 300); do
    grep -o 'title: .*' "$work/probe.out" | tail -1 | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  return 1
}
last_title() { grep -o 'title: .*' "$work/probe.out" | tail -1; }

# A second start: runs the real rivo with the given arguments; sets exit_code.
second_start() {
  "$rivo" "$@" >"$work/second.out" 2>"$work/second.err" &
  local pid=$!
  wait_for_exit "$pid" 20
}

# --- the first copy, started with a link of its own --------------------------------------------
"$probe" "belura://reset-password?code=1" >"$work/probe.out" 2>"$work/probe.err" &
app_pid=$!
if ! id=$(wait_for_window) || ! wait_for_title '"current":["belura://reset-password?code=1"]'; then
  fail "the first copy starts and reports its start link" "$(last_title) $(cat "$work/probe.err")"
  echo "$passed $failed" >"${RIVO_SUITE_RESULT:-/dev/null}"
  exit 1
fi
pass "the start link is the current link"

# --- a second start with one link: exit 0, the page hears it, no second window ------------------
link='belura://invite?token=Grüße|a b'
expected='belura://invite?token=Gr%C3%BC%C3%9Fe|a%20b'
second_start "$link"
if [ "$exit_code" = 0 ]; then pass "the second start exits with code 0"; else fail "second start exit" "$exit_code $(cat "$work/second.err")"; fi
if wait_for_title "\"events\":[[\"$expected\"]],\"current\":[\"$expected\"]"; then
  pass "the link reaches the listener and get_current"
else
  fail "link forwarded" "$(last_title)"
fi
windows=$(rivo_windows | wc -l)
if [ "$windows" = 1 ]; then pass "the second start opens no window"; else fail "window count" "$windows"; fi

# --- two arguments or another scheme: nothing is forwarded ---------------------------------------
second_start "belura://invite?token=x" "extra"
code_two=$exit_code
second_start "https://example.com/"
code_other=$exit_code
sleep 1
if [ "$code_two" = 0 ] && [ "$code_other" = 0 ] &&
   last_title | grep -qF "\"events\":[[\"$expected\"]],\"current\":[\"$expected\"]"; then
  pass "two arguments or another scheme change nothing"
else
  fail "ignored hand-overs" "exit $code_two/$code_other, $(last_title)"
fi

# --- a second start that has no display of its own still hands its link over ---------------------
nodisplay='belura://reset-password?code=ohne-display'
env -u DISPLAY -u WAYLAND_DISPLAY "$rivo" "$nodisplay" >"$work/second.out" 2>"$work/second.err" &
wait_for_exit $! 20
if [ "$exit_code" = 0 ] && wait_for_title "\"current\":[\"$nodisplay\"]"; then
  pass "a second start without DISPLAY hands its link over and exits 0"
else
  fail "second start without display" "exit $exit_code, $(last_title) $(cat "$work/second.err")"
fi

# --- the activation token of a second start reaches the window before the start is answered ------
token="rivo-hand-over-$$_TIME$(date +%s)"
DESKTOP_STARTUP_ID="$token" "$rivo" >"$work/second.out" 2>"$work/second.err" &
wait_for_exit $! 20
startup_id=$(xprop -id "$id" _NET_STARTUP_ID 2>&1)
if [ "$exit_code" = 0 ] && [ "$startup_id" = "_NET_STARTUP_ID(UTF8_STRING) = \"$token\"" ]; then
  pass "the window is presented with the second start's activation token before it exits"
else
  fail "activation token" "exit $exit_code, $startup_id"
fi

# --- a minimised window comes back -------------------------------------------------------------
xdotool windowminimize "$id"
minimised=no
for _ in $(seq 1 50); do
  if xprop -id "$id" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_HIDDEN; then
    minimised=yes
    break
  fi
  sleep 0.1
done
second_start
restored=no
for _ in $(seq 1 50); do
  if state=$(xprop -id "$id" _NET_WM_STATE 2>&1) && [[ "$state" != *_NET_WM_STATE_HIDDEN* ]]; then
    restored=yes
    break
  fi
  sleep 0.1
done
if [ "$minimised" = yes ] && [ "$exit_code" = 0 ] && [ "$restored" = yes ]; then
  pass "a second start brings the minimised window back"
else
  fail "unminimise" "minimised $minimised, exit $exit_code, $(xprop -id "$id" _NET_WM_STATE 2>&1)"
fi

# --- closing the first copy frees the lock: the next start is a first copy again -----------------
wmctrl -i -c "$id"
wait_for_exit "$app_pid" 20
app_pid=""
if [ "$exit_code" = 0 ] && [ ! -e "$XDG_RUNTIME_DIR/com.belura.rivo/instance.sock" ]; then
  pass "closing the first copy ends it with 0 and removes its socket"
else
  fail "first copy exit" "exit $exit_code: $(tail -5 "$work/probe.err")"
fi
"$rivo" >"$work/next.out" 2>"$work/next.err" &
app_pid=$!
if id=$(wait_for_window); then
  pass "the next start becomes the first copy"
  wmctrl -i -c "$id"
  wait_for_exit "$app_pid" 20
else
  fail "next start" "no window: $(cat "$work/next.err")"
  kill "$app_pid" 2>/dev/null
fi
app_pid=""

echo "second instance: $passed passed, $failed failed"
[ -n "${RIVO_SUITE_RESULT:-}" ] && echo "$passed $failed" >"$RIVO_SUITE_RESULT"
[ "$failed" -eq 0 ]

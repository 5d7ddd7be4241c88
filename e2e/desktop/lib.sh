# shellcheck shell=bash
# Sourced first by every desktop page test (e2e/desktop/<feature>/*.desktop.sh):
#   # shellcheck source=e2e/desktop/lib.sh
#   source "$RIVO_ROOT/e2e/desktop/lib.sh"
# The test runs inside a private desktop of its own (scripts/with-desktop); the runner (run_all.sh)
# exports:
#   RIVO_PAGE_HOST, RIVO_TEST_PAGE     the test host and the desktop test page it serves
#   RIVO_BACKEND_URL, RIVO_BACKEND_KEY the run's private backend stand-in (demo data)
#   RIVO_DEMO_PASSWORD                 the password of every demo account in this run
#   RIVO_ROOT                          the repository
# A test prints one "PASS <what>" or "FAIL <what>: <why>" line per check (pass / fail below); when
# it ends, "RESULT passed failed" follows and the exit code says whether every check passed (a test
# that checked nothing fails). A test may define a function on_exit, run when it ends.
set -uo pipefail

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
# Used by the tests: the window's downloads folder and the test's own folder.
# shellcheck disable=SC2034
downloads="$HOME/Downloads"
# shellcheck disable=SC2034
here=$(cd "$(dirname "${BASH_SOURCE[1]}")" && pwd)
passed=0
failed=0
app_pid=""
app_log=$(mktemp)

pass() { echo "PASS $1"; passed=$((passed + 1)); }
fail() { echo "FAIL $1: $2"; failed=$((failed + 1)); }

desktop_test_end() {
  declare -F on_exit >/dev/null && on_exit
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  rm -f "$app_log"
  echo "RESULT $passed $failed"
  [ "$failed" -eq 0 ] && [ "$passed" -gt 0 ] && exit 0
  exit 1
}
trap desktop_test_end EXIT

random_password() { echo "e2e-$(head -c 32 /dev/urandom | tr -dc 'A-Za-z0-9' | head -c 16)x9"; }

# use_driver DRIVER [NAME=VALUE…]: the page the host runs from now on — DRIVER is the driver's path
# below e2e/desktop/ (tasks/tasks.driver.tsx); each NAME=VALUE reaches it as testParam(NAME).
use_driver() {
  local assignment
  while read -r assignment; do unset "${assignment%%=*}"; done < <(env | grep '^RIVO_PAGE_PARAM_')
  export RIVO_PAGE_PARAM_driver=$1
  shift
  for assignment in "$@"; do export "RIVO_PAGE_PARAM_${assignment%%=*}=${assignment#*=}"; done
}

# Starts the test host in the background (app_pid; its output in $app_log). Arguments go to it as
# to the executable (a link, for example).
# shellcheck disable=SC2120  # most tests start it without arguments
start_app() {
  "$RIVO_PAGE_HOST" "$@" >"$app_log" 2>&1 &
  app_pid=$!
}

# Ends the host as closing it would.
stop_app() {
  [ -n "$app_pid" ] || return 0
  kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=""
}

# The host's last lines, for a failure message.
app_output() { tail -"${1:-10}" "$app_log"; }

# A second start: runs the host in the foreground with ARGUMENTS and prints its exit code.
second_start() {
  "$RIVO_PAGE_HOST" "$@" >/dev/null 2>&1
  echo $?
}

# The newest file in the downloads folder whose name matches the pattern, or nothing.
latest_download() {
  # The pattern is meant to expand; the names are our own, without line breaks.
  # shellcheck disable=SC2012,SC2086
  ls -1t "$downloads"/$1 2>/dev/null | head -1
}

# wait_for_download PATTERN SECONDS [TEXT…]: waits until the newest matching file holds every TEXT
# (or just exists) and prints its content; prints the last content seen and fails after SECONDS,
# or at once when the host ended or the page reported that it could not start its driver.
wait_for_download() {
  local pattern=$1 limit=$2 file content="" all text
  shift 2
  for _ in $(seq 1 $((limit * 10))); do
    file=$(latest_download "$pattern")
    if [ -n "$file" ]; then
      content=$(cat "$file")
      all=1
      for text in "$@"; do [[ "$content" == *"$text"* ]] || all=0; done
      [ "$all" = 1 ] && { echo "$content"; return 0; }
    fi
    if [ -e "$downloads/desktop-page-error.txt" ]; then
      cat "$downloads/desktop-page-error.txt"
      return 1
    fi
    if [ -n "$app_pid" ] && ! kill -0 "$app_pid" 2>/dev/null; then
      echo "${content:-the host ended: $(app_output 5)}"
      return 1
    fi
    sleep 0.1
  done
  echo "$content"
  return 1
}

# sign_up EMAIL PASSWORD: a fresh account on the run's stand-in (no organization yet).
sign_up() {
  local status body
  body=$(mktemp)
  status=$(curl -s -o "$body" -w '%{http_code}' -X POST "$RIVO_BACKEND_URL/auth/v1/signup" \
    -H "apikey: $RIVO_BACKEND_KEY" -H "Content-Type: application/json" \
    -d "{\"email\":\"$1\",\"password\":\"$2\"}")
  if [ "$status" != 200 ]; then
    echo "sign-up of $1 failed ($status): $(cat "$body")" >&2
    rm -f "$body"
    return 1
  fi
  rm -f "$body"
}

# wait_until SECONDS COMMAND…: runs COMMAND every tenth of a second until it succeeds; fails after
# SECONDS. Its arguments are expanded once, so a changing condition belongs in a function.
wait_until() {
  local limit=$1
  shift
  for _ in $(seq 1 $((limit * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# click_in_page WINDOW REPORT: a click with the real mouse into WINDOW at the page's point {x, y}
# of REPORT (a driver's JSON that also gives the page's viewWidth and viewHeight): the web view
# fills the window below anything the window draws itself, borders as wide on every side.
click_in_page() {
  local WIDTH HEIGHT side top
  # shellcheck disable=SC2034  # the geometry also names the window, its place and screen
  local WINDOW X Y SCREEN
  eval "$(xdotool getwindowgeometry --shell "$1")"
  side=$(((WIDTH - $(jq .viewWidth <<<"$2")) / 2))
  top=$((HEIGHT - $(jq .viewHeight <<<"$2") - side))
  xdotool mousemove --window "$1" $(($(jq .x <<<"$2") + side)) $(($(jq .y <<<"$2") + top)) click 1
}

# app_dialog WINDOW: prints the id of a window of the host on the screen other than its main
# WINDOW (a dialog such as the engine's file chooser; GTK's 1×1 helper windows off the screen do
# not count), or fails.
app_dialog() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
    [ "$id" = "$1" ] && continue
    xwininfo -id "$id" 2>/dev/null | awk -F': *' '/Absolute upper-left X/ {x=$2} /Width/ {w=$2}
      END {exit !(x >= 0 && w > 1)}' && { echo "$id"; return 0; }
  done
  return 1
}
app_dialog_closed() { ! app_dialog "$1" >/dev/null; }

#!/usr/bin/env bash
# Runs inside scripts/with-desktop (private X display, D-Bus and unlocked gnome-keyring):
#   inside_desktop.sh <rivo executable> <e-mail of the test account>
# Starts the executable with the desktop harness page three times and checks where the session
# lives. Prints PASS/FAIL lines and "RESULT passed failed" at the end.
set -uo pipefail
rivo=${1:?executable}
email=${2:?e-mail}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
downloads="$HOME/Downloads"
service=com.belura.rivo
passed=0
failed=0
pass() { echo "PASS $1"; passed=$((passed + 1)); }
fail() { echo "FAIL $1: $2"; failed=$((failed + 1)); }

app_pid=""
trap '[ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null' EXIT

state_files() { ls -1 "$downloads"/pagedata-state*.txt 2>/dev/null | wc -l; }

# Starts the executable, waits up to 90 s for the page's next report and prints it; then ends the
# process as a restart would.
run_once() {
  local before log
  before=$(state_files)
  log=$(mktemp)
  "$rivo" >"$log" 2>&1 &
  app_pid=$!
  for _ in $(seq 1 900); do
    [ "$(state_files)" -gt "$before" ] && break
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  sleep 0.5
  kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=""
  if [ "$(state_files)" -gt "$before" ]; then
    cat "$(ls -1t "$downloads"/pagedata-state*.txt | head -1)"
  else
    echo "no report; host output:" >&2
    tail -20 "$log" >&2
  fi
  rm -f "$log"
}

keyring_users() {
  secret-tool search --all service "$service" 2>&1 | sed -n 's/^attribute\.user = //p' | sort
}

first=$(run_once)
case "$first" in
  *"\"email\":\"$email\""*'"restored":false'*) pass "first start signs in and loads the bootstrap" ;;
  *) fail "first start" "report: ${first:-none}" ;;
esac

users=$(keyring_users | tr '\n' ' ')
session_key=$(keyring_users | sed -n 's/_chunks$//p' | head -1)
if [ -n "$session_key" ] && [[ " $users " == *" ${session_key}_0 "* ]] && [[ " $users " == *" ${session_key}_1 "* ]] &&
   [[ " $users " != *" $session_key "* ]]; then
  count=$(secret-tool lookup service "$service" user "${session_key}_chunks")
  if [ "${count:-0}" -ge 2 ]; then
    pass "the session is kept in gnome-keyring in $count parts"
  else
    fail "session parts" "count entry '$count'"
  fi
else
  fail "session parts" "keyring entries: ${users:-none}"
fi

second=$(run_once)
case "$second" in
  *"\"email\":\"$email\""*'"restored":true'*) pass "the session survives a restart of the executable" ;;
  *) fail "restart" "report: ${second:-none}" ;;
esac

# Without the keyring entries the next start has no session: it does not come from the web view.
for user in $(keyring_users); do secret-tool clear service "$service" user "$user"; done
third=$(run_once)
case "$third" in
  *'"restored":false'*) pass "without the keyring entries the session is gone" ;;
  *) fail "session source" "report: ${third:-none}" ;;
esac

echo "RESULT $passed $failed"
[ "$failed" -eq 0 ]

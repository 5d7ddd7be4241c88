#!/usr/bin/env bash
# Runs inside scripts/with-desktop: inside_desktop.sh <rivo executable>
# Starts the executable with the reporting page, hands it links by second starts and checks the
# screens the page reports. Prints PASS/FAIL lines and "RESULT passed failed" at the end.
set -uo pipefail
rivo=${1:?executable}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
downloads="$HOME/Downloads"
passed=0
failed=0
pass() { echo "PASS $1"; passed=$((passed + 1)); }
fail() { echo "FAIL $1: $2"; failed=$((failed + 1)); }

app_pid=""
trap '[ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null' EXIT

latest_report() {
  local file
  file=$(ls -1t "$downloads"/appshell-state*.txt 2>/dev/null | head -1)
  [ -n "$file" ] && cat "$file"
}

# Waits up to 60 s for a report that contains every given text; prints the last report.
wait_for_report() {
  local report=""
  for _ in $(seq 1 600); do
    report=$(latest_report)
    local all=1
    for needle in "$@"; do [[ "$report" == *"$needle"* ]] || all=0; done
    [ "$all" = 1 ] && { echo "$report"; return 0; }
    sleep 0.1
  done
  echo "$report"
  return 1
}

log=$(mktemp)
"$rivo" >"$log" 2>&1 &
app_pid=$!

if report=$(wait_for_report '"path":"/login"' 'Melde dich mit deinem'); then
  pass "the window starts on the sign-in screen"
else
  fail "first start" "report: ${report:-none}; host: $(tail -5 "$log")"
fi

"$rivo" "belura://invite?token=DESK%20TOKEN-1" >/dev/null 2>&1
code=$?
if report=$(wait_for_report '"path":"/invite"' '["Einladungscode","DESK TOKEN-1"]') && [ "$code" = 0 ]; then
  pass "a second start with an invitation link opens the invitation screen with its token"
else
  fail "invitation link" "second start exit $code; report: ${report:-none}"
fi

"$rivo" "belura://e2e-sign-in" >/dev/null 2>&1
# A fresh account has no organization: signed in, the gate shows that screen.
if report=$(wait_for_report '"path":"/no-organization"' 'Noch keine Organisation'); then
  pass "signing in through the form passes the admission gate"
else
  fail "sign-in" "report: ${report:-none}"
fi

kill "$app_pid" 2>/dev/null
wait "$app_pid" 2>/dev/null
app_pid=""
rm -f "$log"
echo "RESULT $passed $failed"
[ "$failed" -eq 0 ]

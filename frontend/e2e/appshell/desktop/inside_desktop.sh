#!/usr/bin/env bash
# Runs inside scripts/with-desktop: inside_desktop.sh <rivo executable> <release server folder>
# Starts the executable with the reporting page, hands it links by second starts and checks the
# screens the page reports. The release server serves <folder>/www/latest.json, logs its requests
# to <folder>/server.log and has the manifests running.json (the running version) and newer.json.
# Prints PASS/FAIL lines and "RESULT passed failed" at the end.
set -uo pipefail
rivo=${1:?executable}
updates=${2:?release server folder}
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

# Serves one of the manifests; renamed into place so the server never sends half a file.
serve_manifest() {
  cp "$updates/$1" "$updates/www/latest.json.part"
  mv "$updates/www/latest.json.part" "$updates/www/latest.json"
}

manifest_requests() {
  grep -c '"GET /latest.json HTTP/1.1" 200' "$updates/server.log"
}

stop_app() {
  kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=""
}

serve_manifest running.json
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

# The check ran once at start, long before the sign-in above; none of the reports since had a
# dialog.
if [ "$(manifest_requests)" = 1 ] && ! grep -l '"dialog":"' "$downloads"/appshell-state*.txt >/dev/null 2>&1; then
  pass "no update prompt when the release server announces the running version"
else
  fail "no update for the running version" \
    "manifest requests: $(manifest_requests); dialogs: $(grep -ho '"dialog":"[^"]*' "$downloads"/appshell-state*.txt | sort -u)"
fi
stop_app

serve_manifest newer.json
rm -f "$downloads"/appshell-state*.txt
"$rivo" >"$log" 2>&1 &
app_pid=$!
if report=$(wait_for_report '"dialog":"Update verfügbar: Version 1.1.0' \
  'Eine neue Version von RIVO steht bereit. Die App wird nach der Installation neu gestartet.' \
  'Später' 'Jetzt installieren'); then
  pass "a newer release on the release server shows the update prompt"
else
  fail "update prompt" "manifest requests: $(manifest_requests); report: ${report:-none}; host: $(tail -5 "$log")"
fi

"$rivo" "belura://e2e-press?label=Sp%C3%A4ter" >/dev/null 2>&1
if report=$(wait_for_report '"dialog":null'); then
  pass "\"Später\" closes the update prompt"
else
  fail "later" "report: ${report:-none}"
fi

stop_app
rm -f "$log"
echo "RESULT $passed $failed"
[ "$failed" -eq 0 ]

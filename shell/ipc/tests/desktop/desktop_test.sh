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

"$probe" "$here/bridge_probe.js" >"$work/out" 2>"$work/err" &
app_pid=$!
for _ in $(seq 1 600); do
  grep -q '^title: bridge-probe|done' "$work/out" && break
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill "$app_pid" 2>/dev/null
wait "$app_pid" 2>/dev/null
app_pid=

expected=(acl-refusal unknown-app-command save-download-missing-contents keyring-round-trip
  keyring-never-stored-is-null keyring-limit open-url-file-refused open-url-mailto-and-https
  foreign-invoke-key-unanswered answers-out-of-order events-reach-listeners channel-delivers-in-order)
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
if [ "$failed" -gt 0 ]; then
  echo "--- host stderr (tail)"; tail -20 "$work/err"
fi
[ -n "${RIVO_SUITE_RESULT:-}" ] && echo "$passed $failed" >"$RIVO_SUITE_RESULT"
[ "$failed" -eq 0 ]

#!/usr/bin/env bash
# Runs inside scripts/with-desktop: starts the executable with the tasks driver page and waits up to
# 120 s for its report. Prints PASS/FAIL and "RESULT passed failed".
set -uo pipefail
rivo=${1:?executable}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
downloads="$HOME/Downloads"
log=$(mktemp)
"$rivo" >"$log" 2>&1 &
app_pid=$!
trap 'kill "$app_pid" 2>/dev/null; rm -f "$log"' EXIT
report=""
for _ in $(seq 1 1200); do
  report=$(ls -1t "$downloads"/tasks-desktop*.txt 2>/dev/null | head -1)
  [ -n "$report" ] && break
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$report" ]; then
  echo "FAIL tasks in the desktop window: no report; host output:"
  tail -20 "$log"
  echo "RESULT 0 1"
  exit 1
fi
sleep 0.3
content=$(cat "$report")
case "$content" in
  *'"ok":true'*) echo "PASS tasks in the desktop window: $content"; echo "RESULT 1 0" ;;
  *) echo "FAIL tasks in the desktop window: $content"; echo "RESULT 0 1"; exit 1 ;;
esac

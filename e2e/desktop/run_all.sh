#!/usr/bin/env bash
# Every desktop page test (e2e/desktop/*/*.desktop.sh) against one private backend stand-in
# with demo data and one build of the desktop test page, each test in a private desktop of its own
# (display, D-Bus, keyring, HOME), a few side by side.
#   run_all.sh [name filter]      e.g. run_all.sh tasks
# The test host is $RIVO_PAGE_HOST, else the one of the test build ($RIVO_BUILD_DIR, build/test).
# RIVO_DESKTOP_JOBS sets how many tests run at once (default 3). Writes "PASSED FAILED" to
# $RIVO_SUITE_RESULT when set.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
export RIVO_ROOT=${RIVO_ROOT:-$root}
build=${RIVO_BUILD_DIR:-$root/build/test}
# The host is a sanitizer build that loads WebKit (see the suppressions file).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-suppressions=$root/scripts/sanitizers/ubsan.supp:print_stacktrace=1:halt_on_error=1}
export RIVO_PAGE_HOST=${RIVO_PAGE_HOST:-$build/src/tests/page_host/rivo_page_host}
export RIVO_GATEWAY_BIN=${RIVO_GATEWAY_BIN:-$build/backend/rivo-gateway}
filter=${1:-}
parallel=${RIVO_DESKTOP_JOBS:-3}

result() { [ -n "${RIVO_SUITE_RESULT:-}" ] && echo "$1 $2" >"$RIVO_SUITE_RESULT"; }
fail_setup() {
  echo "$1"
  result 0 1
  exit 1
}

work=$(mktemp -d /tmp/rivo-desktop-pages.XXXXXX)
# A folder of its own: scripts/backend hands it to the database's user.
RIVO_BACKEND_DIR=$(mktemp -d /tmp/rivo-desktop-backend.XXXXXX)
export RIVO_BACKEND_DIR
cleanup() {
  local pid
  for pid in $(jobs -p); do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  "$root/scripts/backend" stop >/dev/null 2>&1
  rm -rf "$work" "$RIVO_BACKEND_DIR"
}
trap cleanup EXIT

[ -x "$RIVO_PAGE_HOST" ] || fail_setup "no test host at $RIVO_PAGE_HOST (build the test build first)"

tests=()
for test in "$root"/e2e/desktop/*/*.desktop.sh; do
  [ -e "$test" ] || continue
  [[ "${test#"$root"/e2e/desktop/}" == *"$filter"* ]] && tests+=("$test")
done
((${#tests[@]})) || fail_setup "no desktop page test matches \"$filter\""

RIVO_DEMO_PASSWORD="e2e-$(head -c 32 /dev/urandom | tr -dc 'A-Za-z0-9' | head -c 16)x9"
export RIVO_DEMO_PASSWORD
started=$SECONDS
"$root/scripts/backend" start >"$work/backend.log" 2>&1 || fail_setup "$(cat "$work/backend.log")"
set -a
# shellcheck disable=SC1090
source <("$root/scripts/backend" env)
set +a
export RIVO_TEST_PAGE="$work/page"
VITE_BACKEND_URL=$RIVO_BACKEND_URL VITE_BACKEND_CLIENT_KEY=$RIVO_BACKEND_KEY VITE_CAPTURE_URL=$RIVO_CAPTURE_URL \
  bash "$here/build_page.sh" "$RIVO_TEST_PAGE" >"$work/page.log" 2>&1 ||
  fail_setup "building the desktop test page failed: $(tail -30 "$work/page.log")"
echo "desktop pages: stand-in and page ready ($((SECONDS - started)) s), ${#tests[@]} tests, $parallel at a time"

mkdir -p "$work/logs"
declare -A name_of started_at
passed=0
failed=0
failed_tests=()

# Prints the finished test's output and adds its checks to the totals.
collect() {
  local pid=$1 rc=$2 name=${name_of[$1]} log="$work/logs/${name_of[$1]//\//_}.log" p f
  echo "-- $name ($((SECONDS - started_at[$pid])) s)"
  grep -v '^RESULT ' "$log"
  p=$(grep -c '^PASS ' "$log")
  f=$(grep -c '^FAIL ' "$log")
  if [ "$rc" -ne 0 ] && [ "$f" -eq 0 ]; then
    echo "FAIL $name: ended with exit code $rc without a failed check"
    f=1
  fi
  passed=$((passed + p))
  failed=$((failed + f))
  [ "$rc" -eq 0 ] || failed_tests+=("$name")
}

running=0
for test in "${tests[@]}"; do
  if [ "$running" -ge "$parallel" ]; then
    wait -n -p done_pid
    rc=$?
    collect "$done_pid" "$rc"
    running=$((running - 1))
  fi
  name=${test#"$root"/e2e/desktop/}
  "$root/scripts/with-desktop" bash "$test" >"$work/logs/${name//\//_}.log" 2>&1 &
  name_of[$!]=$name
  started_at[$!]=$SECONDS
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n -p done_pid
  rc=$?
  collect "$done_pid" "$rc"
  running=$((running - 1))
done

((${#failed_tests[@]})) && echo "failed desktop page tests: ${failed_tests[*]}"
result "$passed" "$failed"
[ "$failed" -eq 0 ]

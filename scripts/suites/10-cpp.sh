#!/usr/bin/env bash
# C++ unit and integration tests (GoogleTest through CTest) in the sanitizer build.
set -uo pipefail
log=$(mktemp)
# As many tests at once as the builds may use jobs (scripts/test sets it; every core by default).
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  ctest --test-dir "$RIVO_BUILD_DIR" --output-on-failure -j "$jobs" --timeout 300 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
if [ -n "$line" ]; then
  total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  bad=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$line")
  echo "$((total - bad)) $bad" >"$RIVO_SUITE_RESULT"
fi
rm -f "$log"
exit "$rc"

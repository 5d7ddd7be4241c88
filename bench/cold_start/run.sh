#!/usr/bin/env bash
# Cold start: from exec to the page's first script under Xvfb, the host (real start-up and
# embedded page) vs. a minimal WebKitGTK program loading the same page from a custom scheme.
# Runs both alternately, reports the medians and their ratio (goal: at most 1.25x).
set -uo pipefail
root=${RIVO_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
build=${RIVO_BENCH_BUILD_DIR:-$root/build/bench}
runs=${RIVO_COLD_START_RUNS:-7}
here="$root/bench/cold_start"

if [ "${1:-}" != "--inside" ]; then
  exec "$root/scripts/with-desktop" "$0" --inside
fi

measure() {  # program -> milliseconds from exec to the first script, or "fail"
  local out start stamp
  out=$(mktemp)
  start=$(date +%s%N)
  timeout 60 "$@" "$here/first_script.js" >"$out" 2>/dev/null
  stamp=$(awk '/^first-script / {print $2; exit}' "$out")
  rm -f "$out"
  if [ -z "$stamp" ]; then echo fail; return; fi
  echo $(((stamp - start) / 1000))
}
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

host_times=()
base_times=()
# One warm-up of each so both find the engine's files in the page cache.
measure "$build/bench/cold_start/rivo_cold_start" >/dev/null
measure "$build/bench/cold_start/minimal_webkit" >/dev/null
for _ in $(seq 1 "$runs"); do
  host_times+=("$(measure "$build/bench/cold_start/rivo_cold_start")")
  base_times+=("$(measure "$build/bench/cold_start/minimal_webkit")")
done
if [[ " ${host_times[*]} ${base_times[*]} " == *" fail "* ]]; then
  echo "cold start: a run did not reach the page's script (host: ${host_times[*]}; minimal: ${base_times[*]})"
  exit 1
fi
host=$(printf '%s\n' "${host_times[@]}" | median)
base=$(printf '%s\n' "${base_times[@]}" | median)
ratio=$(awk -v h="$host" -v b="$base" 'BEGIN {printf "%.2f", h / b}')
echo "cold start to the page's first script, median of $runs (us): host $host, minimal WebKitGTK $base"
echo "cold start ratio: ${ratio}x (goal <= 1.25x)"

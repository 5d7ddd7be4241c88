#!/usr/bin/env bash
# Cold start: from exec to the page's first script under Xvfb, the host (real start-up and
# embedded page) vs. a minimal WebKitGTK program loading the same page from a custom scheme.
# Runs both alternately, reports the medians and their ratio (goal: at most 1.25x); then the memory
# (PSS and USS, from /proc/<pid>/smaps_rollup) of each program's process tree 10 s after its page's
# first script ran, and their ratios (goal: at most 1.25x).
set -uo pipefail
root=${RIVO_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
build=${RIVO_BENCH_BUILD_DIR:-$root/build/bench}
runs=${RIVO_COLD_START_RUNS:-7}
here="$root/bench/cold_start"
# shellcheck source=bench/lib/figures.sh
source "$root/bench/lib/figures.sh"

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
tree() {  # pid -> the pid and those of all its descendants
  local child
  echo "$1"
  for child in $(ps -o pid= --ppid "$1"); do tree "$child"; done
}

memory() {  # program -> "PSS USS" in kB of its process tree 10 s after the first script, or "fail"
  local out pid pids end
  out=$(mktemp)
  RIVO_BENCH_STAY=1 "$@" "$here/first_script.js" >"$out" 2>/dev/null &
  pid=$!
  end=$((SECONDS + 60))
  until grep -q '^first-script ' "$out" || ((SECONDS > end)) || ! kill -0 "$pid" 2>/dev/null; do sleep 0.2; done
  if grep -q '^first-script ' "$out"; then
    sleep 10
    mapfile -t pids < <(tree "$pid")
    for p in "${pids[@]}"; do cat "/proc/$p/smaps_rollup" 2>/dev/null; done |
      awk '/^Pss:/ {pss += $2} /^Private_(Clean|Dirty):/ {uss += $2} END {print pss, uss}'
  else
    echo fail
    mapfile -t pids < <(tree "$pid")
  fi
  kill "${pids[@]}" 2>/dev/null
  wait "$pid" 2>/dev/null
  rm -f "$out"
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
  print_load
  exit 1
fi
host=$(printf '%s\n' "${host_times[@]}" | median)
base=$(printf '%s\n' "${base_times[@]}" | median)
ratio=$(awk -v h="$host" -v b="$base" 'BEGIN {printf "%.2f", h / b}')
echo "cold start to the page's first script, median of $runs (us): host $host, minimal WebKitGTK $base"
echo "cold start ratio: ${ratio}x (goal <= 1.25x)"
figure cold_start_host/minimal "$ratio" 1.25

read -r host_pss host_uss <<<"$(memory "$build/bench/cold_start/rivo_cold_start")"
read -r base_pss base_uss <<<"$(memory "$build/bench/cold_start/minimal_webkit")"
if [ "$host_pss" = fail ] || [ "$base_pss" = fail ]; then
  echo "memory: a program did not reach the page's script"
  print_load
  exit 1
fi
pss_ratio=$(awk -v h="$host_pss" -v b="$base_pss" 'BEGIN {printf "%.2f", h / b}')
uss_ratio=$(awk -v h="$host_uss" -v b="$base_uss" 'BEGIN {printf "%.2f", h / b}')
echo "memory of the process tree 10 s after the page's first script (kB): host PSS $host_pss USS $host_uss, minimal WebKitGTK PSS $base_pss USS $base_uss"
echo "memory ratio: PSS ${pss_ratio}x, USS ${uss_ratio}x (goal <= 1.25x)"
figure memory_pss_host/minimal "$pss_ratio" 1.25
figure memory_uss_host/minimal "$uss_ratio" 1.25
print_load

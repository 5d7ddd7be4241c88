#!/usr/bin/env bash
# Cold start under Xvfb, from exec to a painted screen: the host (real start-up, embedded page, a
# session in the private desktop's keyring) against a minimal WebKitGTK program showing the same
# page from a custom scheme (which has no keyring and shows the sign-in screen):
# - start -> sign-in screen painted, host and minimal program, without a session;
# - start -> signed-in home screen painted (complete, no placeholder), with the kept query cache and
#   with that cache set aside, each against the minimal program's sign-in paint and the cached one
#   against the host's own sign-in paint (goal: at most 1.2x);
# then the memory (PSS and USS, /proc/<pid>/smaps_rollup) of the host's process tree 10 s after the
# home screen showed against the minimal program's tree 10 s after its page (goal: at most 1.25x).
# The session is real: a private backend stand-in with demo data, and a build of the page that
# knows it (RIVO_COLD_START_BUILD_DIR, default build/bench-cold-start next to the bench build).
# Medians of RIVO_COLD_START_RUNS runs (default 7), the programs taking turns.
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

# shellcheck source=bench/lib/private_stand_in.sh
source "$root/bench/lib/private_stand_in.sh" cold-start
signed=${RIVO_COLD_START_BUILD_DIR:-$(dirname "$build")/bench-cold-start}
page_env="VITE_BACKEND_URL=$RIVO_BACKEND_URL;VITE_BACKEND_CLIENT_KEY=$RIVO_BACKEND_KEY;VITE_CAPTURE_URL=$RIVO_CAPTURE_URL"
echo "cold start: building the host with a page that knows the stand-in ($signed)"
if ! cmake -S "$root" -B "$signed" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRIVO_BUILD_TESTS=OFF \
  "-DRIVO_PAGE_ENV=$page_env" >"$signed.log" 2>&1 ||
  ! cmake --build "$signed" --target rivo_cold_start minimal_webkit >>"$signed.log" 2>&1; then
  tail -30 "$signed.log"
  exit 1
fi
host="$signed/bench/cold_start/rivo_cold_start"
minimal="$signed/bench/cold_start/minimal_webkit"

work=$(mktemp -d)
trap '"$root/scripts/backend" stop >/dev/null 2>&1; rm -rf "$RIVO_BACKEND_DIR" "$work"' EXIT
probe() {  # name settings -> a probe script with these settings
  printf 'window.__rivoBench = %s;\n' "$2" >"$work/$1.js"
  cat "$here/paint_probe.js" >>"$work/$1.js"
  echo "$work/$1.js"
}
plain=$(probe plain '{}')
empty_cache=$(probe empty-cache '{"dropCache": true}')
sign_in=$(probe sign-in "{\"signIn\": {\"email\": \"ben@demo.rivo\", \"password\": \"${RIVO_DEMO_PASSWORD:-rivo-demo-2026}\"}}")

# The engine's processes of a run outlive the program by up to seconds (a web process still busy
# with the signed-in page, the network process writing the web view's storage). They carry the run's
# tag in their environment; the next run starts once they are gone, or it would share the machine
# and the data folder with them.
settle() {  # tag -> ms until no process of that run is left (at most 15 s)
  local from=$SECONDS start
  start=$(date +%s%N)
  while grep -lqs "RIVO_BENCH_RUN=$1" /proc/[0-9]*/environ 2>/dev/null && ((SECONDS - from < 15)); do
    sleep 0.02
  done
  echo $((($(date +%s%N) - start) / 1000000))
}
measure() {  # expected-screen program probe -> ms from exec to that screen painted, or "fail"
  local out start line tag
  out=$(mktemp)
  tag="$$-$RANDOM$RANDOM"
  start=$(date +%s%N)
  RIVO_BENCH_RUN=$tag timeout 90 "$2" "$3" >"$out" 2>/dev/null
  line=$(awk '/^painted / {print $2, $NF; exit}' "$out")
  # The page's way there (ms after its start) and how long the run's processes stayed after it, for
  # a look when a figure moves.
  awk -v run="$(basename "$2") $(basename "$3" .js)" -v settled="$(settle "$tag")" \
    '/^painted / {$NF = ""; print run ":", $0, "(its processes gone " settled " ms after it)"; exit}' "$out" >>"$work/steps.log"
  rm -f "$out"
  if [ "${line%% *}" != "$1" ]; then echo fail; return; fi
  echo $(((${line#* } - start) / 1000000))
}
tree() {  # pid -> the pid and those of all its descendants
  local child
  echo "$1"
  for child in $(ps -o pid= --ppid "$1"); do tree "$child"; done
}
memory() {  # expected-screen program probe -> "PSS USS" in kB of its tree 10 s after the screen, or "fail"
  local out pid pids end
  out=$(mktemp)
  RIVO_BENCH_STAY=1 "$2" "$3" >"$out" 2>/dev/null &
  pid=$!
  end=$((SECONDS + 90))
  until grep -q '^painted ' "$out" || ((SECONDS > end)) || ! kill -0 "$pid" 2>/dev/null; do sleep 0.2; done
  if grep -q "^painted $1 " "$out"; then
    sleep 10
    mapfile -t pids < <(tree "$pid")
    for p in "${pids[@]}"; do cat "/proc/$p/smaps_rollup" 2>/dev/null; done |
      awk '/^Pss:/ {pss += $2} /^Private_(Clean|Dirty):/ {uss += $2} END {print pss, uss}'
  else
    echo fail fail
    mapfile -t pids < <(tree "$pid")
  fi
  kill "${pids[@]}" 2>/dev/null
  wait "$pid" 2>/dev/null
  rm -f "$out"
}
median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
failed() { [[ " $* " == *" fail "* ]]; }

# Signed out: one warm-up of each (the engine's files in the page cache), then the sign-in screen.
measure login "$host" "$plain" >/dev/null
measure login "$minimal" "$plain" >/dev/null
host_login=() minimal_login=() cached=() uncached=()
for _ in $(seq 1 "$runs"); do
  host_login+=("$(measure login "$host" "$plain")")
  minimal_login+=("$(measure login "$minimal" "$plain")")
done
# Signed in through the form; the session lands in the keyring, the cache in the web view's storage.
signed_in=$(measure signed-in "$host" "$sign_in")
if [ "$signed_in" = fail ]; then
  echo "cold start: signing in through the form did not reach the home screen"
  print_load
  exit 1
fi
measure home "$host" "$plain" >/dev/null
for _ in $(seq 1 "$runs"); do
  cached+=("$(measure home "$host" "$plain")")
  uncached+=("$(measure home "$host" "$empty_cache")")
  minimal_login+=("$(measure login "$minimal" "$plain")")
done
sed -n '1p;$p' "$work/steps.log"
grep -m1 'plain: painted home' "$work/steps.log"
grep -m1 'empty-cache: painted home' "$work/steps.log"
echo "runs (ms): host sign-in ${host_login[*]}; minimal sign-in ${minimal_login[*]}; host home, kept cache ${cached[*]}; host home, empty cache ${uncached[*]}"
if failed "${host_login[@]}" "${minimal_login[@]}" "${cached[@]}" "${uncached[@]}"; then
  echo "cold start: a run did not paint the screen it should (fail above)"
  print_load
  exit 1
fi
host_login_ms=$(median <<<"${host_login[*]}")
minimal_ms=$(median <<<"${minimal_login[*]}")
cached_ms=$(median <<<"${cached[*]}")
uncached_ms=$(median <<<"${uncached[*]}")
echo "start -> sign-in painted, median (ms): host $host_login_ms, minimal WebKitGTK $minimal_ms; ratio $(ratio "$host_login_ms" "$minimal_ms")"
echo "start -> signed-in home painted, median (ms): kept cache $cached_ms ($(ratio "$cached_ms" "$minimal_ms")x minimal), empty cache $uncached_ms ($(ratio "$uncached_ms" "$minimal_ms")x minimal)"
echo "home with the kept cache against the host's sign-in paint: $(ratio "$cached_ms" "$host_login_ms")x (goal <= 1.2x)"
figure cold_start_login_host/minimal "$(ratio "$host_login_ms" "$minimal_ms")" 1.25
figure cold_start_home_kept_cache/minimal "$(ratio "$cached_ms" "$minimal_ms")"
figure cold_start_home_empty_cache/minimal "$(ratio "$uncached_ms" "$minimal_ms")"
figure cold_start_home_kept_cache/login "$(ratio "$cached_ms" "$host_login_ms")" 1.2

read -r host_pss host_uss <<<"$(memory home "$host" "$plain")"
read -r base_pss base_uss <<<"$(memory login "$minimal" "$plain")"
if [ "$host_pss" = fail ] || [ "$base_pss" = fail ]; then
  echo "memory: a program did not paint its screen"
  print_load
  exit 1
fi
pss_ratio=$(ratio "$host_pss" "$base_pss")
uss_ratio=$(ratio "$host_uss" "$base_uss")
echo "memory of the process tree 10 s after the screen (kB): host on the home screen PSS $host_pss USS $host_uss, minimal WebKitGTK PSS $base_pss USS $base_uss"
echo "memory ratio: PSS ${pss_ratio}x, USS ${uss_ratio}x (goal <= 1.25x)"
figure memory_pss_home_host/minimal "$pss_ratio" 1.25
figure memory_uss_home_host/minimal "$uss_ratio" 1.25
print_load

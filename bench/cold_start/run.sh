#!/usr/bin/env bash
# Cold start under Xvfb, from exec to a painted screen, each program on the same screen as the
# other: the host (real start-up, embedded page, its session in the private desktop's keyring)
# against a minimal WebKitGTK program showing the same page from the same origin (its session in the
# web view's storage):
# - start -> sign-in screen painted, both signed out;
# - start -> signed-in home screen painted (complete, no placeholder), both signed in the same way
#   (through the form, once) with the kept query cache; the host also with that cache set aside; the
#   host's home against its own sign-in paint (goal: at most 1.2x);
# then the memory, USS first, then PSS (/proc/<pid>/smaps_rollup; PSS moves with other processes
# sharing the libraries), of each program's processes 10 s after each of the two screens (goal:
# USS at most 1.25x).
# Every round runs each case once, the programs taking turns, the first of a pair moving from round
# to round (RIVO_BENCH_ROUNDS rounds, default 7; memory RIVO_COLD_START_MEMORY_ROUNDS, default 5);
# each figure is the ratio of one round's pair. Signed out and signed in are kept apart: each
# program's web view storage lives in the XDG data and cache folders of its state, and for a
# signed-out run of the host its session is set aside in the keyring (keyring_session.py).
# The session is real: a private backend stand-in with demo data, and a build of the page that
# knows it (RIVO_COLD_START_BUILD_DIR, default build/bench-cold-start next to the bench build).
set -uo pipefail
root=${RIVO_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
build=${RIVO_BENCH_BUILD_DIR:-$root/build/bench}
here="$root/bench/cold_start"
# shellcheck source=bench/lib/figures.sh
source "$root/bench/lib/figures.sh"
runs=$(bench_rounds 7)
memory_runs=$(RIVO_BENCH_ROUNDS=${RIVO_COLD_START_MEMORY_ROUNDS:-} bench_rounds 5)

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

# Where each program keeps its web view's storage, signed out and signed in; the host's session is
# in the keyring while it runs signed in and set aside while it runs signed out.
kept_session="$work/keyring-session.json"
state() {  # program state -> the environment of a run of that program in that state
  local name
  name="$(basename "$1")-$2"
  mkdir -p "$work/$name/data" "$work/$name/cache"
  if [ "$1" = "$host" ]; then
    /usr/bin/python3 "$here/keyring_session.py" "$([ "$2" = in ] && echo back || echo aside)" "$kept_session"
  fi
  echo "XDG_DATA_HOME=$work/$name/data XDG_CACHE_HOME=$work/$name/cache"
}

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
measure() {  # expected-screen program probe state -> ms from exec to that screen painted, or "fail"
  local out start line tag environment
  out=$(mktemp)
  tag="$$-$RANDOM$RANDOM"
  environment=$(state "$2" "$4")
  start=$(date +%s%N)
  # shellcheck disable=SC2086 # the environment is words of NAME=value
  env $environment RIVO_BENCH_RUN="$tag" timeout 90 "$2" "$3" >"$out" 2>/dev/null
  line=$(awk '/^painted / {print $2, $NF; exit}' "$out")
  # The page's way there (ms after its start) and how long the run's processes stayed after it, for
  # a look when a figure moves.
  awk -v run="$(basename "$2") $(basename "$3" .js) $4" -v settled="$(settle "$tag")" \
    '/^painted / {$NF = ""; print run ":", $0, "(its processes gone " settled " ms after it)"; exit}' "$out" >>"$work/steps.log"
  rm -f "$out"
  if [ "${line%% *}" != "$1" ]; then echo fail; return; fi
  echo $(((${line#* } - start) / 1000000))
}
tagged() {  # tag -> the pids of every process of that run (the program and the engine's processes)
  grep -ls "RIVO_BENCH_RUN=$1" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3
}
# The engine starts its processes through a sandbox, not always below the program in the process
# tree; they all carry the run's tag, so the tag finds them.
memory() {  # expected-screen program probe state -> "USS PSS" in kB of its processes 10 s after the screen and their count, or "fail fail 0"
  local out pid pids end tag environment
  out=$(mktemp)
  tag="$$-$RANDOM$RANDOM"
  environment=$(state "$2" "$4")
  # shellcheck disable=SC2086 # the environment is words of NAME=value
  env $environment RIVO_BENCH_RUN="$tag" RIVO_BENCH_STAY=1 "$2" "$3" >"$out" 2>/dev/null &
  pid=$!
  end=$((SECONDS + 90))
  until grep -q '^painted ' "$out" || ((SECONDS > end)) || ! kill -0 "$pid" 2>/dev/null; do sleep 0.2; done
  if grep -q "^painted $1 " "$out"; then
    sleep 10
    mapfile -t pids < <(tagged "$tag")
    for p in "${pids[@]}"; do cat "/proc/$p/smaps_rollup" 2>/dev/null; done |
      awk -v n="${#pids[@]}" '/^Pss:/ {pss += $2} /^Private_(Clean|Dirty):/ {uss += $2} END {print uss, pss, n}'
  else
    echo fail fail 0
    mapfile -t pids < <(tagged "$tag")
  fi
  kill "${pids[@]}" 2>/dev/null
  wait "$pid" 2>/dev/null
  settle "$tag" >/dev/null
  rm -f "$out"
}
failed() { [[ " $* " == *" fail "* ]]; }
# pair measure|memory screen state: the host's and the minimal program's run of that screen, the
# host first on even rounds ($round) and second on odd ones; the host's result on the first line.
pair() {
  local a b
  if ((round % 2 == 0)); then
    a=$("$1" "$2" "$host" "$plain" "$3")
    b=$("$1" "$2" "$minimal" "$plain" "$3")
  else
    b=$("$1" "$2" "$minimal" "$plain" "$3")
    a=$("$1" "$2" "$host" "$plain" "$3")
  fi
  printf '%s\n%s\n' "$a" "$b"
}

# Signed out: one warm-up of each (the engine's files in the page cache).
measure login "$host" "$plain" out >/dev/null
measure login "$minimal" "$plain" out >/dev/null
# Signed in through the form, each once: the host's session lands in the keyring, the minimal
# program's in its web view's storage, the cache of both in the web view's storage.
for program in "$host" "$minimal"; do
  if [ "$(measure signed-in "$program" "$sign_in" in)" = fail ]; then
    echo "cold start: signing in through the form in $(basename "$program") did not reach the home screen"
    print_load
    exit 1
  fi
  measure home "$program" "$plain" in >/dev/null
done

host_login=() minimal_login=() cached=() uncached=() minimal_home=()
for round in $(seq 1 "$runs"); do
  mapfile -t got < <(pair measure login out)
  host_login+=("${got[0]}") minimal_login+=("${got[1]}")
  mapfile -t got < <(pair measure home in)
  cached+=("${got[0]}") minimal_home+=("${got[1]}")
  uncached+=("$(measure home "$host" "$empty_cache" in)")
done
grep -m1 'rivo_cold_start plain out: painted login' "$work/steps.log"
grep -m1 'minimal_webkit plain out: painted login' "$work/steps.log"
grep -m1 'rivo_cold_start plain in: painted home' "$work/steps.log"
grep -m1 'rivo_cold_start empty-cache in: painted home' "$work/steps.log"
grep -m1 'minimal_webkit plain in: painted home' "$work/steps.log"
echo "runs (ms): host sign-in ${host_login[*]}; minimal sign-in ${minimal_login[*]}; host home, kept cache ${cached[*]}; host home, empty cache ${uncached[*]}; minimal home ${minimal_home[*]}"
if failed "${host_login[@]}" "${minimal_login[@]}" "${cached[@]}" "${uncached[@]}" "${minimal_home[@]}"; then
  echo "cold start: a run did not paint the screen it should (fail above)"
  print_load
  exit 1
fi
login=$(ratios "${host_login[*]}" "${minimal_login[*]}")
home=$(ratios "${cached[*]}" "${minimal_home[*]}")
kept=$(ratios "${cached[*]}" "${host_login[*]}")
empty=$(ratios "${uncached[*]}" "${host_login[*]}")
echo "start -> sign-in painted (ms, median (min–max) of $runs rounds): host $(shown "${host_login[*]}"), minimal WebKitGTK $(shown "${minimal_login[*]}"); ratio $(shown "$login")"
echo "start -> signed-in home painted (ms): host with the kept cache $(shown "${cached[*]}"), with the cache set aside $(shown "${uncached[*]}"), minimal WebKitGTK $(shown "${minimal_home[*]}"); ratio host/minimal $(shown "$home")"
echo "home with the kept cache against the host's sign-in paint: $(shown "$kept") (goal <= 1.2x); with the cache set aside $(shown "$empty")"
figure cold_start_login_host/minimal "$login" 1.1
figure cold_start_home_host/minimal "$home"
figure cold_start_home_kept_cache/login "$kept" 1.2
figure cold_start_home_empty_cache/login "$empty"

host_login=() minimal_login=() host_home=() minimal_home=()
for round in $(seq 1 "$memory_runs"); do
  mapfile -t got < <(pair memory login out)
  host_login+=("${got[0]}") minimal_login+=("${got[1]}")
  mapfile -t got < <(pair memory home in)
  host_home+=("${got[0]}") minimal_home+=("${got[1]}")
done
column() { local line; for line in "${@:2}"; do cut -d' ' -f"$1" <<<"$line"; done | tr '\n' ' '; }
echo "memory of the processes 10 s after the screen, USS/PSS (kB)/processes per round: host sign-in ${host_login[*]// /\/}; minimal sign-in ${minimal_login[*]// /\/}; host home ${host_home[*]// /\/}; minimal home ${minimal_home[*]// /\/}"
if failed "$(column 1 "${host_login[@]}" "${minimal_login[@]}" "${host_home[@]}" "${minimal_home[@]}")"; then
  echo "memory: a program did not paint its screen"
  print_load
  exit 1
fi
for screen in login home; do
  if [ "$screen" = login ]; then ours=("${host_login[@]}") theirs=("${minimal_login[@]}"); else ours=("${host_home[@]}") theirs=("${minimal_home[@]}"); fi
  uss=$(ratios "$(column 1 "${ours[@]}")" "$(column 1 "${theirs[@]}")")
  pss=$(ratios "$(column 2 "${ours[@]}")" "$(column 2 "${theirs[@]}")")
  echo "memory on the $screen screen, host/minimal: USS $(shown "$uss") (goal <= 1.25x), PSS $(shown "$pss")"
  figure "memory_uss_${screen}_host/minimal" "$uss" 1.25
  figure "memory_pss_${screen}_host/minimal" "$pss"
done
print_load

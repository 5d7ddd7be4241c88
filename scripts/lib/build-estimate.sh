# shellcheck shell=bash
# Sourced by scripts/run and scripts/test: before a build step, one line that says what it is
# about to build and roughly how long that takes, so that a first build of several minutes is not
# a silent wait.
#   announce_build PREFIX BUILD_DIR "TARGET…" "what it is"   (nothing when they are up to date)
# prints for example "run: building the desktop host: 143 C++ files and the page (Vite), about 5
# minutes with 8 jobs on this machine".
# The estimate counts the C++ files and the page build that are not built yet, at a measured cost
# per file of a release build without compiler cache, spread over $CMAKE_BUILD_PARALLEL_LEVEL jobs
# (default every core). ccache makes a repeat quicker than that.

# CPU seconds of one C++ file of this project, measured on an x86-64 build machine (the backend's
# files pull in Boost.Beast and are the heaviest), and the wall time of the page's Vite build.
BUILD_SECONDS_PER_CXX_FILE=${BUILD_SECONDS_PER_CXX_FILE:-10}
BUILD_SECONDS_PAGE=${BUILD_SECONDS_PAGE:-45}

# "about N minutes", "about a minute" or "under a minute".
build_duration_text() {
  local seconds=$1 minutes
  minutes=$(((seconds + 30) / 60))
  if [ "$seconds" -lt 45 ]; then
    echo "under a minute"
  elif [ "$minutes" -le 1 ]; then
    echo "about a minute"
  else
    echo "about $minutes minutes"
  fi
}

# The compile commands of the targets whose object file is missing, one line each ("C++" or "page").
# A dry run (ninja -n) cannot tell: the source globs make it plan a re-run of CMake and stop there.
pending_build_steps() {
  local build=$1 targets=$2 line object
  # shellcheck disable=SC2086  # the targets are a list of words
  ninja -C "$build" -t commands $targets 2>/dev/null | while IFS= read -r line; do
    if [[ "$line" == *" -c "* ]] && [[ "$line" =~ \ -o\ ([^ ]+\.o)\  ]]; then
      object=${BASH_REMATCH[1]}
      [ -e "$build/$object" ] || echo "C++"
    elif [[ "$line" == *"npm run --silent build"* ]]; then
      [ -e "$build/frontend-dist.stamp" ] || echo "page"
    fi
  done
}

announce_build() {
  local prefix=$1 build=$2 targets=$3 what=$4 steps cxx page jobs seconds parts
  steps=$(pending_build_steps "$build" "$targets")
  cxx=$(grep -c '^C++$' <<<"$steps" || true)
  page=$(grep -c '^page$' <<<"$steps" || true)
  [ "$cxx" -gt 0 ] || [ "$page" -gt 0 ] || return 0
  jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
  seconds=$((cxx * BUILD_SECONDS_PER_CXX_FILE / jobs))
  # The page builds beside the C++ files on one core.
  if [ "$page" -gt 0 ] && [ "$seconds" -lt "$BUILD_SECONDS_PAGE" ]; then seconds=$BUILD_SECONDS_PAGE; fi
  parts=""
  [ "$cxx" -gt 0 ] && parts="$cxx C++ files"
  if [ "$page" -gt 0 ]; then parts="${parts:+$parts and }the page (Vite)"; fi
  echo "$prefix building $what: $parts, $(build_duration_text "$seconds") with $jobs jobs on this machine"
}

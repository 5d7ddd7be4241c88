# Screenshots of a feature in the desktop window (not tests), sourced by its two scripts:
#
# - `screenshots.sh` calls `run_window_shots NAME DRIVER EMAIL INSIDE [outDir]`: a private stand-in
#   with demo data, the desktop test page with DRIVER (below e2e/desktop/) signed in as EMAIL (""
#   for a driver that signs in by itself), and
#   INSIDE run in a private desktop with the test host and the output folder (default
#   build/screenshots/NAME). Needs the test build's host ($RIVO_PAGE_HOST or build/test).
# - `inside_desktop.sh` calls `open_shot_window HOST OUT`, `wait_for_shots_ready PATTERN WHAT`,
#   `focus_page`, then `shoot KEYS NAME` per picture. It may define its own `capture FILE` after
#   sourcing (the default photographs the window by its id).
# shellcheck shell=bash

run_window_shots() {
  local name=${1:?name} driver=${2:?driver} email=${3-} inside=${4:?inside script} out_arg=${5:-}
  local root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  local out=${out_arg:-$root/build/screenshots/$name}
  mkdir -p "$out" && out=$(cd "$out" && pwd) || return 1
  local build=${RIVO_BUILD_DIR:-$root/build/test}
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-suppressions=$root/scripts/sanitizers/ubsan.supp:print_stacktrace=1:halt_on_error=1}
  export RIVO_PAGE_HOST=${RIVO_PAGE_HOST:-$build/src/tests/page_host/rivo_page_host}
  export RIVO_GATEWAY_BIN=${RIVO_GATEWAY_BIN:-$build/backend/rivo-gateway}
  [ -x "$RIVO_PAGE_HOST" ] || { echo "no test host at $RIVO_PAGE_HOST (build the test build first)"; return 1; }

  RIVO_BACKEND_DIR=$(mktemp -d "/tmp/rivo-$name-backend.XXXXXX")
  RIVO_TEST_PAGE=$(mktemp -d)
  export RIVO_BACKEND_DIR RIVO_TEST_PAGE
  _window_shots_root=$root
  trap '"$_window_shots_root/scripts/backend" stop >/dev/null 2>&1; rm -rf "$RIVO_BACKEND_DIR" "$RIVO_TEST_PAGE"' EXIT

  RIVO_DEMO_PASSWORD="shots-$(head -c 32 /dev/urandom | tr -dc 'A-Za-z0-9' | head -c 16)x9"
  export RIVO_DEMO_PASSWORD
  "$root/scripts/backend" start >"$out/backend.log" 2>&1 || { tail -30 "$out/backend.log"; return 1; }
  set -a
  # shellcheck disable=SC1090
  source <("$root/scripts/backend" env)
  set +a
  VITE_BACKEND_URL=$RIVO_BACKEND_URL VITE_BACKEND_CLIENT_KEY=$RIVO_BACKEND_KEY VITE_CAPTURE_URL=$RIVO_CAPTURE_URL \
    bash "$root/e2e/desktop/build_page.sh" "$RIVO_TEST_PAGE" >"$out/page.log" 2>&1 || { tail -30 "$out/page.log"; return 1; }
  export RIVO_PAGE_PARAM_driver=$driver RIVO_PAGE_PARAM_password=$RIVO_DEMO_PASSWORD
  [ -z "$email" ] || export RIVO_PAGE_PARAM_email=$email
  "$root/scripts/with-desktop" bash "$inside" "$RIVO_PAGE_HOST" "$out"
}

# Starts the host and waits for its window; sets $app, $window and $out.
open_shot_window() {
  local rivo=${1:?executable}
  out=${2:?output folder}
  "$rivo" >"$out/host.log" 2>&1 &
  app=$!
  trap 'kill "$app" 2>/dev/null; wait "$app" 2>/dev/null' EXIT
  window=""
  for _ in $(seq 1 300); do
    window=$(xdotool search --onlyvisible --name '^RIVO$' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    kill -0 "$app" 2>/dev/null || { echo "the host ended early:"; cat "$out/host.log"; exit 1; }
    sleep 0.1
  done
  [ -n "$window" ] || { echo "no window named RIVO"; exit 1; }
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
}

# Waits for the driver's ready report (PATTERN in the downloads) and ends unless it says ok.
wait_for_shots_ready() {
  local pattern=${1:?pattern} what=${2:?what} ready=""
  for _ in $(seq 1 240); do
    ready=$(find "$HOME/Downloads" -name "$pattern" 2>/dev/null | head -1)
    [ -n "$ready" ] && break
    sleep 0.5
  done
  if [ -z "$ready" ] || ! grep -q '"ok":true' "$ready"; then
    echo "$what did not show: $(cat "$ready" 2>/dev/null)"
    tail -20 "$out/host.log"
    exit 1
  fi
}

# Photographed by its id: the window alone, whatever stands over it. (A crop of the screen at the
# window's reported place came out shifted by the frame: the top rows cut, the desktop below shown.)
capture() {
  import -window "$window" "$1"
}

# Keys go to the web view once it has the focus: click into the empty left margin.
focus_page() {
  xdotool mousemove --window "$window" 8 600 click 1
  # The web view may show its previous frame for a moment after the driver is done.
  sleep 3
}

# Presses KEYS (blank-separated xdotool key names) and photographs the window as NAME.png.
shoot() {
  local keys=$1 name=$2
  for key in $keys; do
    xdotool key "$key"
    sleep 0.3
  done
  sleep 2
  capture "$out/$name.png" && echo "$out/$name.png"
}

#!/usr/bin/env bash
# Screenshots of the home screen in the desktop window (not a test): a private stand-in with demo
# data, the desktop test page with the home screenshot driver, the test host in a private desktop;
# Vertrieb Nord and Vertrieb Süd (briefing switched off), light and dark. PNGs go to
# build/screenshots/home-desktop/ (or the folder given). Needs the test build's host
# ($RIVO_PAGE_HOST or build/test).
#   frontend/e2e/home/desktop/screenshots.sh [outDir]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../../.." && pwd)
out=$(mkdir -p "${1:-$root/build/screenshots/home-desktop}" && cd "${1:-$root/build/screenshots/home-desktop}" && pwd)
build=${RIVO_BUILD_DIR:-$root/build/test}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-suppressions=$root/scripts/sanitizers/ubsan.supp:print_stacktrace=1:halt_on_error=1}
export RIVO_PAGE_HOST=${RIVO_PAGE_HOST:-$build/src/tests/page_host/rivo_page_host}
export RIVO_GATEWAY_BIN=${RIVO_GATEWAY_BIN:-$build/backend/rivo-gateway}
[ -x "$RIVO_PAGE_HOST" ] || { echo "no test host at $RIVO_PAGE_HOST (build the test build first)"; exit 1; }

RIVO_BACKEND_DIR=$(mktemp -d /tmp/rivo-home-shots-backend.XXXXXX)
RIVO_TEST_PAGE=$(mktemp -d)
export RIVO_BACKEND_DIR RIVO_TEST_PAGE
cleanup() {
  "$root/scripts/backend" stop >/dev/null 2>&1
  rm -rf "$RIVO_BACKEND_DIR" "$RIVO_TEST_PAGE"
}
trap cleanup EXIT

RIVO_DEMO_PASSWORD="shots-$(head -c 32 /dev/urandom | tr -dc 'A-Za-z0-9' | head -c 16)x9"
export RIVO_DEMO_PASSWORD
"$root/scripts/backend" start >"$out/backend.log" 2>&1 || { tail -30 "$out/backend.log"; exit 1; }
set -a
# shellcheck disable=SC1090
source <("$root/scripts/backend" env)
set +a
VITE_BACKEND_URL=$RIVO_BACKEND_URL VITE_BACKEND_CLIENT_KEY=$RIVO_BACKEND_KEY \
  bash "$root/frontend/e2e/desktop/build_page.sh" "$RIVO_TEST_PAGE" >"$out/page.log" 2>&1 || { tail -30 "$out/page.log"; exit 1; }
export RIVO_PAGE_PARAM_driver=home/desktop/shots.driver.tsx RIVO_PAGE_PARAM_email=anna@demo.rivo
export RIVO_PAGE_PARAM_password=$RIVO_DEMO_PASSWORD
"$root/scripts/with-desktop" bash "$here/inside_desktop.sh" "$RIVO_PAGE_HOST" "$out"

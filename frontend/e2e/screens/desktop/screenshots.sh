#!/usr/bin/env bash
# Screenshots of every built screen in the real desktop window (not a test): a private stand-in with
# demo data, the desktop test page with the screens driver (screens.driver.tsx), the test host
# rivo_page_host in a private desktop with the engine's mock microphone (for the recorder). Signed
# out, as anna in "Vertrieb Nord" and as clara without a workspace; light and dark; 1280 x 800 and
# 1024 x 800. 1024 is the narrowest the window gets (its minimum width): the desktop window has no
# narrow layout, so the narrow pictures of a screen are Chromium's at 390 (e2e/*/screenshots.ts).
# The calendar and the home screen are not photographed here. PNGs go to
# build/screenshots/desktop-window/ (or the folder given), named <screen>-<width>-<scheme>.png; a
# screen that did not show is photographed as <screen>-<width>-FAILED.png and listed at the end.
# Needs the test build ($RIVO_BUILD_DIR or build/test: rivo_page_host and the gateway).
#   frontend/e2e/screens/desktop/screenshots.sh [outDir]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../../.." && pwd)
out=$(mkdir -p "${1:-$root/build/screenshots/desktop-window}" && cd "${1:-$root/build/screenshots/desktop-window}" && pwd)
build=${RIVO_BUILD_DIR:-$root/build/test}
# The host is a sanitizer build that loads WebKit (see the suppressions file).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-suppressions=$root/scripts/sanitizers/ubsan.supp:print_stacktrace=1:halt_on_error=1}
export RIVO_PAGE_HOST=${RIVO_PAGE_HOST:-$build/src/tests/page_host/rivo_page_host}
export RIVO_GATEWAY_BIN=${RIVO_GATEWAY_BIN:-$build/backend/rivo-gateway}
[ -x "$RIVO_PAGE_HOST" ] || { echo "no test host at $RIVO_PAGE_HOST (build the test build first)"; exit 1; }

RIVO_BACKEND_DIR=$(mktemp -d /tmp/rivo-screens-backend.XXXXXX)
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
VITE_BACKEND_URL=$RIVO_BACKEND_URL VITE_BACKEND_CLIENT_KEY=$RIVO_BACKEND_KEY VITE_CAPTURE_URL=$RIVO_CAPTURE_URL \
  bash "$root/frontend/e2e/desktop/build_page.sh" "$RIVO_TEST_PAGE" >"$out/page.log" 2>&1 || { tail -30 "$out/page.log"; exit 1; }
export RIVO_PAGE_PARAM_driver=screens/desktop/screens.driver.tsx RIVO_PAGE_PARAM_password=$RIVO_DEMO_PASSWORD
export RIVO_PAGE_PARAM_widths=${RIVO_SHOT_WIDTHS:-1280,1024}
# The recorder is photographed recording from the engine's mock microphone.
export RIVO_TEST_MOCK_CAPTURE=1
"$root/scripts/with-desktop" bash "$here/inside_desktop.sh" "$RIVO_PAGE_HOST" "$out"

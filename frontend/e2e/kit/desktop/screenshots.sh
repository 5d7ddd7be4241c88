#!/usr/bin/env bash
# Screenshots of the kit in the desktop window: builds the desktop test page and starts the test
# host with the kit preview driver, then photographs its window (1280 x 800) in a private desktop,
# light and dark, with and without overlays. PNGs go to build/kit-screenshots/desktop-window/ (or
# the folder given as argument). Needs the test build's host ($RIVO_PAGE_HOST or build/test).
#   frontend/e2e/kit/desktop/screenshots.sh [outDir]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../../.." && pwd)
out=$(mkdir -p "${1:-$root/build/kit-screenshots/desktop-window}" && cd "${1:-$root/build/kit-screenshots/desktop-window}" && pwd)
# The host is a sanitizer build that loads WebKit (see the suppressions file).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-suppressions=$root/scripts/sanitizers/ubsan.supp:print_stacktrace=1:halt_on_error=1}
export RIVO_PAGE_HOST=${RIVO_PAGE_HOST:-${RIVO_BUILD_DIR:-$root/build/test}/src/tests/page_host/rivo_page_host}
[ -x "$RIVO_PAGE_HOST" ] || { echo "no test host at $RIVO_PAGE_HOST (run scripts/test or build rivo_page_host)"; exit 1; }
RIVO_TEST_PAGE=$(mktemp -d)
export RIVO_TEST_PAGE RIVO_PAGE_PARAM_driver=kit/desktop/preview.driver.tsx
trap 'rm -rf "$RIVO_TEST_PAGE"' EXIT
bash "$root/frontend/e2e/desktop/build_page.sh" "$RIVO_TEST_PAGE" >"$out/page.log" 2>&1 || { tail -30 "$out/page.log"; exit 1; }

"$root/scripts/with-desktop" bash "$here/inside_desktop.sh" "$RIVO_PAGE_HOST" "$out"

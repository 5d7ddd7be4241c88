#!/usr/bin/env bash
# Screenshots of the kit in the desktop window: builds the desktop test page and starts the test
# host with the kit preview driver (through the shared helper, whose private stand-in the preview
# does not use), then photographs its window (1280 x 800) in a private desktop, light and dark,
# with and without overlays. PNGs go to build/kit-screenshots/desktop-window/ (or the folder given
# as argument). Needs the test build's host ($RIVO_PAGE_HOST or build/test).
#   e2e/desktop/kit/screenshots.sh [outDir]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
# shellcheck source=e2e/desktop/window_shots.sh
source "$here/../window_shots.sh"
run_window_shots kit-desktop kit/preview.driver.tsx "" "$here/inside_desktop.sh" "${1:-$root/build/kit-screenshots/desktop-window}"

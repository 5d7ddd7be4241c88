#!/usr/bin/env bash
# Screenshots of the home screen in the desktop window (not a test): a private stand-in with demo
# data, the desktop test page with the home screenshot driver, the test host in a private desktop;
# Vertrieb Nord and Vertrieb Süd (briefing switched off), light and dark. PNGs go to
# build/screenshots/home-desktop/ (or the folder given). Needs the test build's host
# ($RIVO_PAGE_HOST or build/test).
#   e2e/desktop/home/screenshots.sh [outDir]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=e2e/desktop/window_shots.sh
source "$here/../window_shots.sh"
run_window_shots home-desktop home/shots.driver.tsx anna@demo.rivo "$here/inside_desktop.sh" "${1:-}"

#!/usr/bin/env bash
# Screenshots of every built screen in the real desktop window (not a test): a private stand-in with
# demo data, the desktop test page with the screens driver (screens.driver.tsx), the test host
# rivo_page_host in a private desktop with the engine's mock microphone (for the recorder). Signed
# out, as anna in "Vertrieb Nord" and as clara without a workspace; light and dark; 1280 x 800 and
# 1024 x 800 (RIVO_SHOT_WIDTHS). 1024 is the narrowest the window gets (its minimum width): the desktop window has no
# narrow layout, so the narrow pictures of a screen are Chromium's at 390 (e2e/*/screenshots.ts).
# The calendar and the home screen are not photographed here. PNGs go to
# build/screenshots/desktop-window/ (or the folder given), named <screen>-<width>-<scheme>.png; a
# screen that did not show is photographed as <screen>-<width>-FAILED.png and listed at the end.
# Needs the test build ($RIVO_BUILD_DIR or build/test: rivo_page_host and the gateway).
#   e2e/desktop/screens/screenshots.sh [outDir]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=e2e/desktop/window_shots.sh
source "$here/../window_shots.sh"
export RIVO_PAGE_PARAM_widths=${RIVO_SHOT_WIDTHS:-1280,1024}
# RIVO_SHOT_GROUPS=tasks,leads,kesto photographs only those groups of screens (see round() in the driver).
export RIVO_PAGE_PARAM_groups=${RIVO_SHOT_GROUPS:-}
# The recorder is photographed recording from the engine's mock microphone.
export RIVO_TEST_MOCK_CAPTURE=1
# The driver signs in as anna and as clara by itself.
run_window_shots desktop-window screens/screens.driver.tsx "" "$here/inside_desktop.sh" "${1:-}"

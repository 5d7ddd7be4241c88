#!/usr/bin/env bash
# The page's session in the desktop window: stored in gnome-keyring in parts, kept across a
# restart of the executable. Builds its own executable with a test page (build/pagedata-desktop).
set -uo pipefail
RIVO_BUILD_JOBS=${RIVO_BUILD_JOBS:-$(nproc)} exec bash "$RIVO_ROOT/frontend/e2e/pagedata/desktop/run_desktop_session_test.sh"

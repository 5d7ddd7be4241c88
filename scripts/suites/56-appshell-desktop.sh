#!/usr/bin/env bash
# The app shell in the desktop window: start on the sign-in screen, an invitation link handed over
# by a second start, sign-in through the form and the admission gate, and the update prompt against
# a loopback release server (none for the running version, the prompt for a newer one). Builds its
# own executable with a reporting test page (build/appshell-desktop).
set -uo pipefail
RIVO_BUILD_JOBS=${RIVO_BUILD_JOBS:-$(nproc)} exec bash "$RIVO_ROOT/frontend/e2e/appshell/desktop/run_desktop_shell_test.sh"

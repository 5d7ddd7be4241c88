#!/usr/bin/env bash
# Desktop tests: the real host in a private X session (window, page, exit codes, local storage).
set -uo pipefail
"$RIVO_ROOT/scripts/with-desktop" "$RIVO_ROOT/shell/tests/desktop/desktop_test.sh" "$RIVO_BUILD_DIR"

#!/usr/bin/env bash
# Second starts of the real host against a running copy, in a private X session: hand-over and
# exit code 0, deep links reaching the page, the window coming back, the lock freed on close.
set -uo pipefail
"$RIVO_ROOT/scripts/with-desktop" \
  "$RIVO_ROOT/src/second_instance/tests/desktop/second_instance_desktop_test.sh" "$RIVO_BUILD_DIR"

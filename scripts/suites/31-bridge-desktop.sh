#!/usr/bin/env bash
# The page-to-host bridge in the real window: refusal texts, keyring, opener, invoke key, answer
# order, events and channels, driven from a probe script inside the app page.
set -uo pipefail
"$RIVO_ROOT/scripts/with-desktop" "$RIVO_ROOT/shell/ipc/tests/desktop/desktop_test.sh" "$RIVO_BUILD_DIR"

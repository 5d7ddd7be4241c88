#!/usr/bin/env bash
# The interface in the desktop window: every e2e/desktop/*/*.desktop.sh test, run by the
# test host of this build with one desktop test page against one private backend stand-in.
set -uo pipefail
exec bash "$RIVO_ROOT/e2e/desktop/run_all.sh"

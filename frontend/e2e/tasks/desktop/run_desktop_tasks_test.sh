#!/usr/bin/env bash
# Tasks in the desktop window: builds an executable that embeds the tasks driver page (pointing at a
# private backend stand-in), then runs inside_desktop.sh in a private desktop.
# Writes "PASSED FAILED" to $RIVO_SUITE_RESULT when set.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=${RIVO_ROOT:-$(cd "$here/../../../.." && pwd)}
build=${RIVO_TASKS_DESKTOP_BUILD:-$root/build/tasks-desktop}
# shellcheck source=frontend/e2e/support/desktop_page_test.sh
source "$root/frontend/e2e/support/desktop_page_test.sh"
RIVO_DEMO_PASSWORD=$(random_password)
export RIVO_DEMO_PASSWORD

start_private_backend
build_test_host "$build" e2e/tasks/desktop/vite.config.ts anna@demo.rivo "$RIVO_DEMO_PASSWORD"
run_inside_desktop "$build/src/rivo"

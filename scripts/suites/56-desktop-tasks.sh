#!/usr/bin/env bash
# Tasks in the desktop window: the application, driven through its interface, creates a task from the
# create menu and changes it. Builds its own executable with a test page (build/tasks-desktop).
set -uo pipefail
RIVO_BUILD_JOBS=${RIVO_BUILD_JOBS:-$(nproc)} exec bash "$RIVO_ROOT/frontend/e2e/tasks/desktop/run_desktop_tasks_test.sh"

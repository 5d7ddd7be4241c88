#!/usr/bin/env bash
# Tasks in the desktop window: the application, driven through its interface by its driver, creates
# a task from the create menu, changes it on its detail screen and finds it in the list.
# shellcheck source=e2e/desktop/lib.sh
source "$RIVO_ROOT/e2e/desktop/lib.sh"
use_driver tasks/tasks.driver.tsx email=anna@demo.rivo password="$RIVO_DEMO_PASSWORD"
start_app
if report=$(wait_for_download 'tasks-desktop*.txt' 120); then
  case "$report" in
    *'"ok":true'*) pass "tasks in the desktop window: $report" ;;
    *) fail "tasks in the desktop window" "$report" ;;
  esac
else
  fail "tasks in the desktop window" "no report: ${report:-none}; host: $(app_output 20)"
fi

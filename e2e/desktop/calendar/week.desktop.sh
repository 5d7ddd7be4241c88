#!/usr/bin/env bash
# The calendar's week grid in the desktop window: the demo week renders with its overlapping events
# in lanes, and pressing an hour cell opens the create sheet with that hour (left without saving).
# shellcheck source=e2e/desktop/lib.sh
source "$RIVO_ROOT/e2e/desktop/lib.sh"
use_driver calendar/week.driver.tsx email=anna@demo.rivo password="$RIVO_DEMO_PASSWORD"
start_app
if report=$(wait_for_download 'calendar-week-desktop*.txt' 120); then
  case "$report" in
    *'"ok":true'*) pass "calendar week grid in the desktop window: $report" ;;
    *) fail "calendar week grid in the desktop window" "$report" ;;
  esac
else
  fail "calendar week grid in the desktop window" "no report: ${report:-none}; host: $(app_output 20)"
fi

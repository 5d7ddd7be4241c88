#!/usr/bin/env bash
# The lead detail in the desktop window's detail panel: the driver moves a lead's stage, adds a note,
# sees both on the timeline, marks the lead won and deactivates it, which closes the panel.
# shellcheck source=e2e/desktop/lib.sh
source "$RIVO_ROOT/e2e/desktop/lib.sh"
use_driver crm-lead/leadPanel.driver.tsx email=anna@demo.rivo password="$RIVO_DEMO_PASSWORD"
start_app
if report=$(wait_for_download 'lead-panel-desktop*.txt' 120); then
  case "$report" in
    *'"ok":true'*) pass "lead in the desktop window's detail panel: $report" ;;
    *) fail "lead in the desktop window's detail panel" "$report" ;;
  esac
else
  fail "lead in the desktop window's detail panel" "no report: ${report:-none}; host: $(app_output 20)"
fi

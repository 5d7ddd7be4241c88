#!/usr/bin/env bash
# Euro amounts in the desktop window: the web view gives exactly the characters of the page's
# samples (digits grouped with ".", "," before the cents, a no-break space before "€").
# shellcheck source=e2e/desktop/lib.sh
source "$RIVO_ROOT/e2e/desktop/lib.sh"
use_driver crm/euro.driver.tsx
start_app
if report=$(wait_for_download 'crm-euro*.txt' 60 '"euroMismatches"'); then
  case "$report" in
    *'"euroMismatches":[]'*) pass "the desktop web view gives the exact euro texts of the samples" ;;
    *) fail "euro texts" "differs: $report" ;;
  esac
else
  fail "euro texts" "no report: ${report:-none}; host output: $(app_output 10)"
fi
stop_app

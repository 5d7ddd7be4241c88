#!/usr/bin/env bash
# Two screens of the desktop window while its server cannot be reached, once their data are older
# than their fresh time: the task list and home with its agenda keep what they show instead of an
# error state, the notice above the page says that refreshing failed with the connection text and
# offers the retry, and it goes by itself once the server answers again.
# shellcheck source=e2e/desktop/lib.sh
source "$RIVO_ROOT/e2e/desktop/lib.sh"
use_driver faults/refreshFailed.driver.tsx email=ben@demo.rivo password="$RIVO_DEMO_PASSWORD"
start_app
if report=$(wait_for_download 'faults-refresh-failed*.txt' 240); then
  check() {
    if [[ "$report" == *"$2"* ]]; then pass "$1"; else fail "$1" "$report"; fi
  }
  check "the task list and home keep what they show and say that refreshing failed, and why" '"ok":true'
  check "the notice goes by itself once the server answers again" '"back"'
else
  fail "two screens without their server" "no report; host: $(app_output 20)"
fi
stop_app

#!/usr/bin/env bash
# The microphone refused by the host: pressing the microphone in the capture dialog shows the page's
# no-access message and attaches nothing; the engine has getUserMedia and says NotAllowedError, so
# the message comes from the host's refusal, not from a missing microphone interface.
# shellcheck source=e2e/desktop/lib.sh
source "$RIVO_ROOT/e2e/desktop/lib.sh"
use_driver capture/microphone.driver.tsx email=ben@demo.rivo password="$RIVO_DEMO_PASSWORD" mode=denied
export RIVO_TEST_MOCK_CAPTURE=1 RIVO_TEST_DENY_MICROPHONE=1
start_app
if report=$(wait_for_download 'microphone-denied-desktop*.txt' 300) && [[ "$report" == *'"ok":true'* ]]; then
  pass "refused microphone shows its message in the desktop window: $report"
else
  fail "refused microphone in the desktop window" "${report:-no report}; host: $(app_output 20)"
fi

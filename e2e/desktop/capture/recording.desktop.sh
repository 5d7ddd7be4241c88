#!/usr/bin/env bash
# A voice note in the desktop window: with the engine's mock microphone the capture dialog records
# two seconds, shows a "Sprachnotiz" chip and uploads the recording; the stored object's type is the
# one the engine's recorder reported, its bytes are of that container and its name has the matching
# extension. The engine's recorder needs GStreamer's AAC encoder and transcoding bin
# (gstreamer1.0-plugins-bad); without them it says it is unsupported.
# shellcheck source=e2e/desktop/lib.sh
source "$RIVO_ROOT/e2e/desktop/lib.sh"
use_driver capture/microphone.driver.tsx email=ben@demo.rivo password="$RIVO_DEMO_PASSWORD"
export RIVO_TEST_MOCK_CAPTURE=1
start_app
if report=$(wait_for_download 'microphone-desktop*.txt' 300) && [[ "$report" == *'"ok":true'* ]]; then
  pass "a two-second voice note is uploaded in the type it was recorded in: $(jq -c '{recorded, requests, stored, container, name: .file.name}' <<<"$report")"
else
  fail "a two-second voice note in the desktop window" "${report:-no report}; host: $(app_output 20)"
fi

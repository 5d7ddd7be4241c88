#!/usr/bin/env bash
# The desktop window while its server cannot be reached (the network itself up): WebKit's failed
# fetch reads "Keine Verbindung zum Server …" on the sign-in screen, in a task created from the
# create menu and in the write functions of the other domains, not "Etwas ist schiefgelaufen".
# shellcheck source=e2e/desktop/lib.sh
source "$RIVO_ROOT/e2e/desktop/lib.sh"
use_driver faults/unreachable.driver.tsx email=ben@demo.rivo password="$RIVO_DEMO_PASSWORD"
start_app
if report=$(wait_for_download 'faults-unreachable*.txt' 150); then
  check() {
    if [[ "$report" == *"$2"* ]]; then pass "$1"; else fail "$1" "$report"; fi
  }
  check "the sign-in screen shows the connection text" '"signIn":true'
  check "a task created from the create menu shows the connection text" '"task":true'
  check "every domain's write gives the connection text" '"ok":true'
else
  fail "the window without its server" "no report; host: $(app_output 20)"
fi
stop_app

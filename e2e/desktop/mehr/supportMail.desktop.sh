#!/usr/bin/env bash
# The support mail from the desktop window: "Hilfe & Support" hands a mailto: address to the
# desktop's mail handler (a recording one, the only handler of this private desktop), and its body
# names the platform "desktop".
# shellcheck source=e2e/desktop/lib.sh
source "$RIVO_ROOT/e2e/desktop/lib.sh"
opened="$HOME/opened-mail.txt"
mkdir -p "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME"
cat >"$HOME/record-mail.sh" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$1" >>'$opened'
SCRIPT
chmod 0755 "$HOME/record-mail.sh"
cat >"$XDG_DATA_HOME/applications/rivo-mail-recorder.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Mail recorder
Exec=$HOME/record-mail.sh %u
MimeType=x-scheme-handler/mailto;
ENTRY
printf '[Default Applications]\nx-scheme-handler/mailto=rivo-mail-recorder.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"

use_driver mehr/supportMail.driver.tsx email=ben@demo.rivo password="$RIVO_DEMO_PASSWORD"
start_app
if report=$(wait_for_download 'support-mail-desktop*.txt' 120) && [[ "$report" == *'"ok":true'* ]]; then
  if [[ "$report" == *'"toasts":""'* ]]; then
    pass "the window reports no failure of the support mail"
  else
    fail "the window reports no failure of the support mail" "$report"
  fi
  if wait_until 10 test -s "$opened"; then
    mail=$(head -1 "$opened")
    # "RIVO <version> · desktop" at the end of the body, percent-encoded.
    if [[ "$mail" =~ ^mailto:[^?]+\?subject=RIVO%20%E2%80%93%20Frage\&body=.*%C2%B7%20desktop$ ]]; then
      pass "the support mail names the platform desktop"
    else
      fail "the support mail names the platform desktop" "$mail"
    fi
  else
    fail "the desktop's mail handler receives the support mail" "nothing opened; host: $(app_output 10)"
  fi
else
  fail "the support mail in the desktop window" "${report:-no report}; host: $(app_output 20)"
fi
stop_app

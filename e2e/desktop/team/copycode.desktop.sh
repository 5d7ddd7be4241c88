#!/usr/bin/env bash
# Copying the invitation code in the desktop window: anna invites a new address, the test presses
# "Nur Code kopieren" with the real mouse, and the system clipboard of the virtual display then holds
# exactly the code the sheet shows.
# shellcheck source=e2e/desktop/lib.sh
source "$RIVO_ROOT/e2e/desktop/lib.sh"
invitee="desktop-copy-$(head -c 16 /dev/urandom | tr -dc 'a-z0-9' | head -c 10)@invited.rivo"
use_driver team/copycode.driver.tsx email=anna@demo.rivo password="$RIVO_DEMO_PASSWORD" invitee="$invitee"
start_app

# The driver's first report: the code is shown, or the driver gave up on its way there.
reported() { [ -n "$(latest_download 'team-code-shown*.txt')$(latest_download 'team-copy*.txt')" ]; }
if ! wait_until 120 reported || [ -z "$(latest_download 'team-code-shown*.txt')" ]; then
  fail "invitation code shown" "$(cat "$downloads"/team-copy*.txt 2>/dev/null); host: $(app_output 20)"
  exit
fi
shown=$(cat "$(latest_download 'team-code-shown*.txt')")
code=$(jq -r .code <<<"$shown")
pass "invitation created, code shown"

window=$(xdotool search --onlyvisible --name '^RIVO$' 2>/dev/null | head -1)
[ -n "$window" ] || { fail "window" "no visible window named RIVO"; exit; }
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
click_in_page "$window" "$shown"

if copied=$(wait_for_download 'team-copy*.txt' 30 '"ok"') && [[ "$copied" == *'"ok":true'* ]]; then
  pass "the button confirms the copy"
else
  fail "the button confirms the copy" "${copied:-no report}"
fi
clipboard=$(timeout 10 xclip -o -selection clipboard 2>&1)
if [ -n "$code" ] && [ "$clipboard" = "$code" ]; then
  pass "the clipboard holds the shown code"
else
  fail "the clipboard holds the shown code" "shown \"$code\", clipboard \"$clipboard\""
fi

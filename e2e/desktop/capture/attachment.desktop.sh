#!/usr/bin/env bash
# Attaching a document in the desktop window: the test presses "Dokument anhängen" in the capture
# dialog with the real mouse, the window's file chooser asks the host, and the test host answers it
# with a file of the test (RIVO_TEST_FILE_CHOOSER); the page shows its chip and holds its bytes.
# A second press, which the host leaves unanswered, opens the engine's own chooser dialog as a window
# of the application; Escape closes it again.
# shellcheck source=e2e/desktop/lib.sh
source "$RIVO_ROOT/e2e/desktop/lib.sh"
files=$(mktemp -d)
on_exit() { rm -rf "$files"; }
name="Angebot Müller 2027.txt"
content="Angebot für Müller: 12 Dauerkarten, Lieferung im März."
printf '%s' "$content" >"$files/$name"
use_driver capture/attachment.driver.tsx email=ben@demo.rivo password="$RIVO_DEMO_PASSWORD" \
  fileName="$name" content="$content"
export RIVO_TEST_FILE_CHOOSER="$files/$name"
start_app

if ! ready=$(wait_for_download 'capture-attach-ready*.txt' 120); then
  fail "capture dialog open" "${ready:-no report}; $(cat "$downloads"/capture-attach.txt 2>/dev/null); host: $(app_output 20)"
  exit
fi
pass "capture dialog open"

window=$(xdotool search --onlyvisible --name '^RIVO$' 2>/dev/null | head -1)
[ -n "$window" ] || { fail "window" "no visible window named RIVO"; exit; }
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
click_in_page "$window" "$ready"

if report=$(wait_for_download 'capture-attach.txt' 120) && [[ "$report" == *'"ok":true'* ]]; then
  pass "the chosen file becomes a chip and reaches the page whole: $(jq -c '{chip, received}' <<<"$report")"
else
  fail "the chosen file becomes a chip" "${report:-no report}; host: $(app_output 20)"
fi
# What the page asked the host for: several files, of the picker's document types.
asked=$(grep -m1 '^file chooser:' "$app_log")
types="application/pdf,image/*,text/plain,application/msword,application/vnd.openxmlformats-officedocument.wordprocessingml.document,application/vnd.ms-excel,application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"
if [ "$asked" = "file chooser: multiple=1 types=$types answered=1" ]; then
  pass "the chooser asks for several documents of the picker's types"
else
  fail "the chooser's request" "${asked:-no request reached the host}"
fi

# Without the test's answer the engine shows its own dialog, a window of the application on the
# screen.
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
click_in_page "$window" "$report"
if wait_until 60 app_dialog "$window" >/dev/null; then
  dialog=$(app_dialog "$window")
  pass "a second press opens the chooser dialog: \"$(xdotool getwindowname "$dialog" 2>/dev/null)\""
  xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
  xdotool key --clearmodifiers Escape
  if wait_until 30 app_dialog_closed "$window"; then
    pass "Escape closes the chooser dialog"
  else
    fail "Escape closes the chooser dialog" "still open"
  fi
else
  fail "a second press opens the chooser dialog" "no second window; $(grep '^file chooser:' "$app_log" | tail -1)"
fi

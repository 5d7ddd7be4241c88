#!/usr/bin/env bash
# The import's file chooser in the desktop window, as the engine shows it (the test host leaves it
# unanswered): it opens in German, and a file's path typed into it as a user types it (the location
# field slides in with the first "/") arrives whole, without a critical warning of the toolkit, so
# Enter hands that file to the import.
# shellcheck source=e2e/desktop/lib.sh
source "$RIVO_ROOT/e2e/desktop/lib.sh"
files=$(mktemp -d)
on_exit() { rm -rf "$files"; }
printf 'Firma;Ort\nNordlicht Events GmbH;Kiel\n' >"$files/kunden.csv"
use_driver csv/chooser.driver.tsx email=ben@demo.rivo password="$RIVO_DEMO_PASSWORD" fileName=kunden.csv
start_app

if ! ready=$(wait_for_download 'csv-chooser-ready*.txt' 120) || [[ "$ready" != *'"ok":true'* ]]; then
  fail "import screen open" "${ready:-no report}; host: $(app_output 20)"
  exit
fi
pass "import screen open"

window=$(xdotool search --onlyvisible --name '^RIVO$' 2>/dev/null | head -1)
[ -n "$window" ] || { fail "window" "no visible window named RIVO"; exit; }
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
click_in_page "$window" "$ready"

if ! wait_until 60 app_dialog "$window" >/dev/null; then
  fail "the chooser opens" "no second window; host: $(app_output 20)"
  exit
fi
dialog=$(app_dialog "$window")
title=$(xdotool getwindowname "$dialog" 2>/dev/null)
if [ "$title" = "Datei wählen" ]; then
  pass "the chooser opens in German: \"$title\""
else
  fail "the chooser opens in German" "its title is \"$title\""
fi

criticals_before=$(grep -c 'CRITICAL' "$app_log")
xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
xdotool type --delay 40 "$files/kunden.csv"
sleep 1
criticals=$(($(grep -c 'CRITICAL' "$app_log") - criticals_before))
if [ "$criticals" = 0 ]; then
  pass "a path typed into the chooser brings no critical warning"
else
  fail "a path typed into the chooser brings no critical warning" \
    "$criticals: $(grep 'CRITICAL' "$app_log" | sort | uniq -c | sort -rn | head -5)"
fi
xdotool key --clearmodifiers Return
if report=$(wait_for_download 'csv-chooser.txt' 60) && [[ "$report" == *'"ok":true'* ]] &&
   wait_until 30 app_dialog_closed "$window"; then
  pass "the typed path arrives whole: Enter hands kunden.csv to the import and closes the chooser"
else
  fail "the typed path arrives whole" "${report:-no report}; chooser still open: $(app_dialog_closed "$window" || echo yes)"
  xdotool key --clearmodifiers Escape Escape
fi
stop_app

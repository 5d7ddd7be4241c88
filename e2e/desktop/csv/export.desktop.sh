#!/usr/bin/env bash
# The companies export in the desktop window: the file lands in the Downloads folder as
# "RIVO-Unternehmen-<workspace>-<date>.csv" with its byte-order mark and header line, and the same
# export again the same day gets "(2)" before the extension.
# shellcheck source=e2e/desktop/lib.sh
source "$RIVO_ROOT/e2e/desktop/lib.sh"
use_driver csv/export.driver.tsx email=ben@demo.rivo password="$RIVO_DEMO_PASSWORD"
start_app
stem="RIVO-Unternehmen-Vertrieb Nord-$(date +%Y-%m-%d)"
first="$downloads/$stem.csv"
second="$downloads/$stem (2).csv"
if report=$(wait_for_download 'csv-export-desktop*.txt' 120) && [[ "$report" == *'"ok":true'* ]]; then
  if [[ "$report" == *"\"paths\":[\"$first\",\"$second\"]"* ]]; then
    pass "the screen reports both saved paths"
  else
    fail "the screen reports both saved paths" "$report"
  fi
  for file in "$first" "$second"; do
    if [ -f "$file" ] && [ "$(head -c 3 "$file" | od -An -tx1 | tr -d ' ')" = "efbbbf" ] &&
      head -1 "$file" | grep -q $'Unternehmen;Ort;Website;Typ;Liga;Angelegt am\r$' && [ "$(wc -l <"$file")" -gt 300 ]; then
      pass "$(basename "$file") holds the workspace's companies"
    else
      fail "$(basename "$file") holds the workspace's companies" "$(ls "$downloads"); $(head -c 200 "$file" 2>&1)"
    fi
  done
else
  fail "the companies export in the desktop window" "${report:-no report}; host: $(app_output 20)"
fi
stop_app

#!/usr/bin/env bash
# The app shell in the desktop window: start on the sign-in screen, an invitation link handed over by
# a second start, sign-in through the form and the admission gate, and the update prompt against a
# loopback release server (none for the running version, the prompt for a newer one).
# shellcheck source=e2e/desktop/lib.sh
source "$RIVO_ROOT/e2e/desktop/lib.sh"
password=$(random_password)
email="desktop-shell-$(date +%s%N)@test.rivo"
sign_up "$email" "$password" || { fail "sign-up" "the stand-in refused it"; exit; }

# The release server: a CA and a certificate for 127.0.0.1 made for this run (the updater's unit
# test material), serving www/latest.json, which serve_manifest below replaces.
updates=$(mktemp -d)
server_pid=""
on_exit() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  rm -rf "$updates"
}
if ! bash "$RIVO_ROOT/shell/plugins/updater/tests/make_fixture.sh" "$updates" >"$updates/fixture.log" 2>&1; then
  fail "release server" "making the test CA failed: $(cat "$updates/fixture.log")"
  exit
fi
python3 -u "$here/serve_https.py" "$updates/www" "$updates/server.pem" "$updates/server.key" \
  "$updates/port" 2>"$updates/server.log" &
server_pid=$!
if ! wait_until 10 [ -s "$updates/port" ]; then
  fail "release server" "it did not start: $(cat "$updates/server.log")"
  exit
fi
port=$(cat "$updates/port")
manifest() {
  printf '{"version":"%s","notes":"Testversion","pub_date":"2026-12-01T10:00:00Z",' "$1"
  printf '"platforms":{"linux-x86_64":{"url":"https://127.0.0.1:%s/not-served","signature":"unsigned"}}}\n' "$port"
}
# Renamed into place, so the server never sends half a file.
serve_manifest() {
  manifest "$1" >"$updates/www/latest.json.part"
  mv "$updates/www/latest.json.part" "$updates/www/latest.json"
}
manifest_requests() { grep -c '"GET /latest.json HTTP/1.1" 200' "$updates/server.log"; }
export RIVO_TEST_UPDATER_ENDPOINT="https://127.0.0.1:$port/latest.json"
export RIVO_TEST_UPDATER_CA="$updates/ca.pem"
use_driver appshell/shell.driver.tsx email="$email" password="$password"

serve_manifest 1.0.0
start_app
if report=$(wait_for_download 'appshell-state*.txt' 60 '"path":"/login"' 'Melde dich mit deinem'); then
  pass "the window starts on the sign-in screen"
else
  fail "first start" "report: ${report:-none}; host: $(app_output 5)"
fi

code=$(second_start "belura://invite?token=DESK%20TOKEN-1")
if report=$(wait_for_download 'appshell-state*.txt' 60 '"path":"/invite"' '["Einladungscode","DESK TOKEN-1"]') &&
   [ "$code" = 0 ]; then
  pass "a second start with an invitation link opens the invitation screen with its token"
else
  fail "invitation link" "second start exit $code; report: ${report:-none}"
fi

second_start "belura://e2e-sign-in" >/dev/null
# A fresh account has no organization: signed in, the gate shows that screen.
if report=$(wait_for_download 'appshell-state*.txt' 60 '"path":"/no-organization"' 'Noch keine Organisation'); then
  pass "signing in through the form passes the admission gate"
else
  fail "sign-in" "report: ${report:-none}"
fi

# The check ran once at start, long before the sign-in above; none of the reports since had a
# dialog.
if [ "$(manifest_requests)" = 1 ] && ! grep -l '"dialog":"' "$downloads"/appshell-state*.txt >/dev/null 2>&1; then
  pass "no update prompt when the release server announces the running version"
else
  fail "no update for the running version" \
    "manifest requests: $(manifest_requests); dialogs: $(grep -ho '"dialog":"[^"]*' "$downloads"/appshell-state*.txt | sort -u)"
fi
stop_app

serve_manifest 1.1.0
rm -f "$downloads"/appshell-state*.txt
start_app
if report=$(wait_for_download 'appshell-state*.txt' 60 '"dialog":"Update verfügbar: Version 1.1.0' \
  'Eine neue Version von RIVO steht bereit. Die App wird nach der Installation neu gestartet.' \
  'Später' 'Jetzt installieren'); then
  pass "a newer release on the release server shows the update prompt"
else
  fail "update prompt" "manifest requests: $(manifest_requests); report: ${report:-none}; host: $(app_output 5)"
fi

second_start "belura://e2e-press?label=Sp%C3%A4ter" >/dev/null
if report=$(wait_for_download 'appshell-state*.txt' 60 '"dialog":null'); then
  pass "\"Später\" closes the update prompt"
else
  fail "later" "report: ${report:-none}"
fi
stop_app

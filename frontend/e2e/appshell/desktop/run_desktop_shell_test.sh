#!/usr/bin/env bash
# The app shell in the desktop window: builds an executable that embeds the real page with a
# reporter (pointing at a private backend stand-in) and whose updater asks a loopback HTTPS server
# with a test CA of this run, then runs inside_desktop.sh in a private desktop. Writes
# "PASSED FAILED" to $RIVO_SUITE_RESULT when set.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=${RIVO_ROOT:-$(cd "$here/../../../.." && pwd)}
build=${RIVO_APPSHELL_DESKTOP_BUILD:-$root/build/appshell-desktop}
# shellcheck source=frontend/e2e/support/desktop_page_test.sh
source "$root/frontend/e2e/support/desktop_page_test.sh"
server_pid=""
on_exit='[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null'

password=$(random_password)
email="desktop-shell-$(date +%s)@test.rivo"

start_private_backend
sign_up_test_account "$email" "$password"

# The release server: a CA and a certificate for 127.0.0.1 made for this run (the updater's unit
# test material), serving www/latest.json; inside_desktop.sh puts one of the manifests there.
updates="$work/updates"
mkdir -p "$updates"
bash "$root/shell/plugins/updater/tests/make_fixture.sh" "$updates" >"$work/fixture.log" 2>&1 ||
  fail_setup "making the test CA failed: $(cat "$work/fixture.log")"
python3 -u "$here/serve_https.py" "$updates/www" "$updates/server.pem" "$updates/server.key" \
  "$updates/port" 2>"$updates/server.log" &
server_pid=$!
for _ in $(seq 1 100); do
  [ -s "$updates/port" ] && break
  sleep 0.1
done
[ -s "$updates/port" ] || fail_setup "the release server did not start: $(cat "$updates/server.log")"
port=$(cat "$updates/port")
manifest() {
  printf '{"version":"%s","notes":"Testversion","pub_date":"2026-12-01T10:00:00Z",' "$1"
  printf '"platforms":{"linux-x86_64":{"url":"https://127.0.0.1:%s/not-served","signature":"unsigned"}}}\n' "$port"
}
manifest 1.0.0 >"$updates/running.json"
manifest 1.1.0 >"$updates/newer.json"

build_test_host "$build" e2e/appshell/desktop/vite.config.ts "$email" "$password" \
  "-DRIVO_UPDATER_ENDPOINT=https://127.0.0.1:$port/latest.json" "-DRIVO_UPDATER_CA_BUNDLE=$updates/ca.pem"
run_inside_desktop "$build/src/rivo" "$updates"

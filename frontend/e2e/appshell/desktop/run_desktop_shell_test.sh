#!/usr/bin/env bash
# The app shell in the desktop window: builds an executable that embeds the real page with a
# reporter (pointing at a private backend stand-in) and whose updater asks a loopback HTTPS server
# with a test CA of this run, then runs inside_desktop.sh in a private desktop. Writes
# "PASSED FAILED" to $RIVO_SUITE_RESULT when set.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=${RIVO_ROOT:-$(cd "$here/../../../.." && pwd)}
build=${RIVO_APPSHELL_DESKTOP_BUILD:-$root/build/appshell-desktop}
work=$(mktemp -d)
export RIVO_BACKEND_DIR=$(mktemp -d)
result() { [ -n "${RIVO_SUITE_RESULT:-}" ] && echo "$1 $2" >"$RIVO_SUITE_RESULT"; }
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  "$root/scripts/backend" stop >/dev/null 2>&1
  rm -rf "$work" "$RIVO_BACKEND_DIR"
}
trap cleanup EXIT

password="e2e-$(head -c 32 /dev/urandom | tr -dc 'A-Za-z0-9' | head -c 16)x9"
email="desktop-shell-$(date +%s)@test.rivo"

if ! "$root/scripts/backend" start >"$work/backend.log" 2>&1; then
  cat "$work/backend.log"
  result 0 1
  exit 1
fi
set -a
# shellcheck disable=SC1090
source <("$root/scripts/backend" env)
set +a
status=$(curl -s -o "$work/signup.json" -w '%{http_code}' -X POST "$RIVO_BACKEND_URL/auth/v1/signup" \
  -H "apikey: $RIVO_BACKEND_KEY" -H "Content-Type: application/json" \
  -d "{\"email\":\"$email\",\"password\":\"$password\"}")
if [ "$status" != 200 ]; then
  echo "sign-up of the test account failed ($status): $(cat "$work/signup.json")"
  result 0 1
  exit 1
fi

# The release server: a CA and a certificate for 127.0.0.1 made for this run (the updater's unit
# test material), serving www/latest.json; inside_desktop.sh puts one of the manifests there.
updates="$work/updates"
mkdir -p "$updates"
if ! bash "$root/shell/plugins/updater/tests/make_fixture.sh" "$updates" >"$work/fixture.log" 2>&1; then
  echo "making the test CA failed: $(cat "$work/fixture.log")"
  result 0 1
  exit 1
fi
python3 -u "$here/serve_https.py" "$updates/www" "$updates/server.pem" "$updates/server.key" \
  "$updates/port" 2>"$updates/server.log" &
server_pid=$!
for _ in $(seq 1 100); do
  [ -s "$updates/port" ] && break
  sleep 0.1
done
if [ ! -s "$updates/port" ]; then
  echo "the release server did not start: $(cat "$updates/server.log")"
  result 0 1
  exit 1
fi
port=$(cat "$updates/port")
manifest() {
  printf '{"version":"%s","notes":"Testversion","pub_date":"2026-12-01T10:00:00Z",' "$1"
  printf '"platforms":{"linux-x86_64":{"url":"https://127.0.0.1:%s/not-served","signature":"unsigned"}}}\n' "$port"
}
manifest 1.0.0 >"$updates/running.json"
manifest 1.1.0 >"$updates/newer.json"

page_env="VITE_BACKEND_URL=$RIVO_BACKEND_URL;VITE_BACKEND_CLIENT_KEY=$RIVO_BACKEND_KEY"
page_env+=";VITE_E2E_EMAIL=$email;VITE_E2E_PASSWORD=$password"
if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRIVO_BUILD_TESTS=OFF \
         -DRIVO_BUILD_BENCH=OFF -DRIVO_PAGE_VITE_CONFIG=e2e/appshell/desktop/vite.config.ts \
         "-DRIVO_PAGE_ENV=$page_env" "-DRIVO_UPDATER_ENDPOINT=https://127.0.0.1:$port/latest.json" \
         "-DRIVO_UPDATER_CA_BUNDLE=$updates/ca.pem" >"$work/configure.log" 2>&1 &&
       cmake --build "$build" --target rivo -j "${RIVO_BUILD_JOBS:-4}" >"$work/build.log" 2>&1; }; then
  tail -40 "$work/configure.log" "$work/build.log"
  result 0 1
  exit 1
fi

"$root/scripts/with-desktop" bash "$here/inside_desktop.sh" "$build/src/rivo" "$updates" | tee "$work/desktop.log"
rc=${PIPESTATUS[0]}
read -r _ p f < <(grep '^RESULT ' "$work/desktop.log" | tail -1)
result "${p:-0}" "${f:-1}"
exit "$rc"

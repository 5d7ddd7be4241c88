#!/usr/bin/env bash
# The app shell in the desktop window: builds an executable that embeds the real page with a
# reporter (pointing at a private backend stand-in), then runs inside_desktop.sh in a private
# desktop. Writes "PASSED FAILED" to $RIVO_SUITE_RESULT when set.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=${RIVO_ROOT:-$(cd "$here/../../../.." && pwd)}
build=${RIVO_APPSHELL_DESKTOP_BUILD:-$root/build/appshell-desktop}
work=$(mktemp -d)
export RIVO_BACKEND_DIR=$(mktemp -d)
result() { [ -n "${RIVO_SUITE_RESULT:-}" ] && echo "$1 $2" >"$RIVO_SUITE_RESULT"; }
cleanup() {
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

page_env="VITE_BACKEND_URL=$RIVO_BACKEND_URL;VITE_BACKEND_CLIENT_KEY=$RIVO_BACKEND_KEY"
page_env+=";VITE_E2E_EMAIL=$email;VITE_E2E_PASSWORD=$password"
if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRIVO_BUILD_TESTS=OFF \
         -DRIVO_BUILD_BENCH=OFF -DRIVO_PAGE_VITE_CONFIG=e2e/appshell/desktop/vite.config.ts \
         "-DRIVO_PAGE_ENV=$page_env" >"$work/configure.log" 2>&1 &&
       cmake --build "$build" --target rivo -j "${RIVO_BUILD_JOBS:-4}" >"$work/build.log" 2>&1; }; then
  tail -40 "$work/configure.log" "$work/build.log"
  result 0 1
  exit 1
fi

"$root/scripts/with-desktop" bash "$here/inside_desktop.sh" "$build/src/rivo" | tee "$work/desktop.log"
rc=${PIPESTATUS[0]}
read -r _ p f < <(grep '^RESULT ' "$work/desktop.log" | tail -1)
result "${p:-0}" "${f:-1}"
exit "$rc"

#!/usr/bin/env bash
# Tasks in the desktop window: builds an executable that embeds the tasks driver page (pointing at a
# private backend stand-in), then runs inside_desktop.sh in a private desktop.
# Writes "PASSED FAILED" to $RIVO_SUITE_RESULT when set.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=${RIVO_ROOT:-$(cd "$here/../../../.." && pwd)}
build=${RIVO_TASKS_DESKTOP_BUILD:-$root/build/tasks-desktop}
work=$(mktemp -d)
export RIVO_BACKEND_DIR=$(mktemp -d)
export RIVO_DEMO_PASSWORD="e2e-$(head -c 32 /dev/urandom | tr -dc 'A-Za-z0-9' | head -c 16)x9"
result() { [ -n "${RIVO_SUITE_RESULT:-}" ] && echo "$1 $2" >"$RIVO_SUITE_RESULT"; }
cleanup() {
  "$root/scripts/backend" stop >/dev/null 2>&1
  rm -rf "$work" "$RIVO_BACKEND_DIR"
}
trap cleanup EXIT

if ! "$root/scripts/backend" start >"$work/backend.log" 2>&1; then
  cat "$work/backend.log"
  result 0 1
  exit 1
fi
set -a
# shellcheck disable=SC1090
source <("$root/scripts/backend" env)
set +a

page_env="VITE_BACKEND_URL=$RIVO_BACKEND_URL;VITE_BACKEND_CLIENT_KEY=$RIVO_BACKEND_KEY"
page_env+=";VITE_E2E_EMAIL=anna@demo.rivo;VITE_E2E_PASSWORD=$RIVO_DEMO_PASSWORD"
if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRIVO_BUILD_TESTS=OFF \
         -DRIVO_BUILD_BENCH=OFF -DRIVO_PAGE_VITE_CONFIG=e2e/tasks/desktop/vite.config.ts \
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

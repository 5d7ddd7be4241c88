#!/usr/bin/env bash
# Screenshots of the kit in the desktop window: builds an executable that embeds the kit preview page,
# then photographs its window (1280 x 800) in a private desktop, light and dark, with and without
# overlays. PNGs go to build/kit-screenshots/desktop-window/ (or the folder given as argument).
#   frontend/e2e/kit/desktop/screenshots.sh [outDir]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../../.." && pwd)
build=${RIVO_KIT_DESKTOP_BUILD:-$root/build/kit-desktop}
out=$(mkdir -p "${1:-$root/build/kit-screenshots/desktop-window}" && cd "${1:-$root/build/kit-screenshots/desktop-window}" && pwd)
log=$(mktemp)
trap 'rm -f "$log"' EXIT

if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRIVO_BUILD_TESTS=OFF \
         -DRIVO_BUILD_BENCH=OFF -DRIVO_PAGE_VITE_CONFIG=e2e/kit/desktop/vite.config.ts >"$log" 2>&1 &&
       cmake --build "$build" --target rivo -j "${RIVO_BUILD_JOBS:-4}" >>"$log" 2>&1; }; then
  tail -40 "$log"
  exit 1
fi

exec "$root/scripts/with-desktop" bash "$here/inside_desktop.sh" "$build/src/rivo" "$out"

#!/usr/bin/env bash
# Screenshots of the calendar in Chromium against a private stand-in (see screenshots.shots.ts).
#   frontend/e2e/calendar/screenshots.sh [outDir]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ -n "${1:-}" ] && export RIVO_SHOTS_DIR=$1
cd "$here/../.." && exec npx vitest run -c e2e/calendar/screenshots.config.ts

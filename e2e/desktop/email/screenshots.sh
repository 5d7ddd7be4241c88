#!/usr/bin/env bash
# Screenshots of e-mail in the desktop window (not a test): a private stand-in with demo data, the
# desktop test page with the e-mail screenshot driver, the test host in a private desktop; the inbox
# with the mail suggestions, the conversations and one conversation, light and dark. PNGs go to
# build/screenshots/email-desktop/ (or the folder given). Needs the test build's host
# ($RIVO_PAGE_HOST or build/test).
#   e2e/desktop/email/screenshots.sh [outDir]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=e2e/desktop/window_shots.sh
source "$here/../window_shots.sh"
run_window_shots email-desktop email/shots.driver.tsx ben@demo.rivo "$here/inside_desktop.sh" "${1:-}"

#!/usr/bin/env bash
# Runs inside scripts/with-desktop: starts the test host with the e-mail screenshot driver, waits until
# it has signed in, and photographs the window after each key.
#   inside_desktop.sh <test host> <outDir>
set -uo pipefail
# shellcheck source=e2e/desktop/window_shots.sh
source "$(dirname "$0")/../window_shots.sh"
open_shot_window "${1:?executable}" "${2:?output folder}"
wait_for_shots_ready 'email-shots-ready*.txt' "the app"
focus_page
for scheme in l:light d:dark; do
  shoot "${scheme%%:*} e" "window-inbox-${scheme#*:}"
  shoot "k" "window-conversations-${scheme#*:}"
  shoot "u" "window-conversation-${scheme#*:}"
done

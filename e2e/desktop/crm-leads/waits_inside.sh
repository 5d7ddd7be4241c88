#!/usr/bin/env bash
# Runs inside scripts/with-desktop: starts the test host with the measuring driver and prints its
# figures once it reports.
#   waits_inside.sh <test host> <outDir>
set -uo pipefail
# shellcheck source=e2e/desktop/window_shots.sh
source "$(dirname "$0")/../window_shots.sh"
open_shot_window "${1:?executable}" "${2:?output folder}"
wait_for_shots_ready 'crm-waits*.txt' "the measures"
cat "$(find "$HOME/Downloads" -name 'crm-waits*.txt' | head -1)"
echo

#!/usr/bin/env bash
# The session in the desktop window: builds an executable that embeds the desktop harness page
# (pointing at a private backend stand-in), then runs inside_desktop.sh in a private desktop.
#   run_desktop_session_test.sh        (RIVO_ROOT defaults to the repository)
# Writes "PASSED FAILED" to $RIVO_SUITE_RESULT when set.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=${RIVO_ROOT:-$(cd "$here/../../../.." && pwd)}
build=${RIVO_PAGEDATA_DESKTOP_BUILD:-$root/build/pagedata-desktop}
# shellcheck source=frontend/e2e/support/desktop_page_test.sh
source "$root/frontend/e2e/support/desktop_page_test.sh"

password=$(random_password)
# Long enough an address that the stored session exceeds one credential part.
email="desktop-keyring-session-with-a-long-address-0123456789abcdefghij@parts-of-the-session.keyring-test.rivo"

start_private_backend
sign_up_test_account "$email" "$password"
build_test_host "$build" e2e/pagedata/desktop/vite.config.ts "$email" "$password"
run_inside_desktop "$build/src/rivo" "$email"

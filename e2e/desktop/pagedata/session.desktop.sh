#!/usr/bin/env bash
# The page's session in the desktop window: stored in gnome-keyring in parts, kept across a restart
# of the executable, gone with the keyring entries (the web view's own storage does not keep it).
# shellcheck source=e2e/desktop/lib.sh
source "$RIVO_ROOT/e2e/desktop/lib.sh"
service=com.belura.rivo
password=$(random_password)
# Long enough an address that the stored session exceeds one credential part.
email="desktop-keyring-session-with-a-long-address-0123456789abcdefghij@parts-of-the-session.keyring-test.rivo"
sign_up "$email" "$password" || { fail "sign-up" "the stand-in refused it"; exit; }
use_driver pagedata/session.driver.tsx email="$email" password="$password"

keyring_users() {
  secret-tool search --all service "$service" 2>&1 | sed -n 's/^attribute\.user = //p' | sort
}
session_stored() { keyring_users | grep -q '_chunks$'; }
reports() { find "$downloads" -name 'pagedata-state*.txt' | wc -l; }
# Whether a report came since run_once counted them ($before).
new_report() { [ "$(reports)" -gt "$before" ]; }

# Starts the host, waits for the page's next report and prints it; then ends the host as closing it
# would. With "stored", the end waits until the session is in the keyring.
run_once() {
  local before report
  before=$(reports)
  start_app
  if wait_until 90 new_report; then
    report=$(cat "$(latest_download 'pagedata-state*.txt')")
    [ "${1:-}" = stored ] && wait_until 10 session_stored
    echo "$report"
  else
    echo "no report; host output: $(app_output 20)"
  fi
  stop_app
}

first=$(run_once stored)
case "$first" in
  *"\"email\":\"$email\""*'"restored":false'*) pass "first start signs in and loads the bootstrap" ;;
  *) fail "first start" "report: ${first:-none}" ;;
esac

users=$(keyring_users | tr '\n' ' ')
session_key=$(keyring_users | sed -n 's/_chunks$//p' | head -1)
if [ -n "$session_key" ] && [[ " $users " == *" ${session_key}_0 "* ]] &&
   [[ " $users " == *" ${session_key}_1 "* ]] && [[ " $users " != *" $session_key "* ]]; then
  count=$(secret-tool lookup service "$service" user "${session_key}_chunks")
  if [ "${count:-0}" -ge 2 ]; then
    pass "the session is kept in gnome-keyring in $count parts"
  else
    fail "session parts" "count entry '$count'"
  fi
else
  fail "session parts" "keyring entries: ${users:-none}"
fi

second=$(run_once)
case "$second" in
  *"\"email\":\"$email\""*'"restored":true'*) pass "the session survives a restart of the executable" ;;
  *) fail "restart" "report: ${second:-none}" ;;
esac

# Without the keyring entries the next start has no session: it does not come from the web view.
for user in $(keyring_users); do secret-tool clear service "$service" user "$user"; done
third=$(run_once)
case "$third" in
  *'"restored":false'*) pass "without the keyring entries the session is gone" ;;
  *) fail "session source" "report: ${third:-none}" ;;
esac

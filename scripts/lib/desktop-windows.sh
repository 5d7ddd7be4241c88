# shellcheck shell=bash
# The caller sets app_pid (the executable under test) and reads exit_code.
# shellcheck disable=SC2154,SC2034
# Sourced by the tests that drive the real window under a private desktop (wmctrl, xwininfo).

# Prints the ids of the top-level windows titled exactly "RIVO".
rivo_windows() {
  wmctrl -l | awk '{ t = $0; sub(/^[^ ]+ +[^ ]+ +[^ ]+ /, "", t); if (t == "RIVO") print $1 }'
}

# Prints the id of the first "RIVO" window once the window manager manages it; gives up when the
# process $app_pid has ended or after 30 s.
wait_for_window() {
  local id
  for _ in $(seq 1 300); do
    id=$(rivo_windows | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$app_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Waits up to $2 seconds for our child $1 to end; sets exit_code (or "timeout", then kills it).
# Called directly, never in $(…): only this shell can wait for its children.
wait_for_exit() {
  local pid=$1 limit=$2
  for _ in $(seq 1 $((limit * 10))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      exit_code=$?
      return 0
    fi
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  exit_code="timeout"
}

#!/bin/sh
# Runs a command inside a private D-Bus session with a fresh gnome-keyring whose files live in a
# throw-away home, so tests never touch the user's own keyrings. By default the login keyring is
# created and unlocked; with --locked first, the daemon starts without one (every store needs an
# unlock prompt, which cannot be shown: no display is passed on).
set -eu
unlock=yes
if [ "${1:-}" = "--locked" ]; then
  unlock=no
  shift
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/run"
export HOME="$scratch" XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/run" RIVO_UNLOCK="$unlock"
unset GNOME_KEYRING_CONTROL DISPLAY WAYLAND_DISPLAY
dbus-run-session -- sh -c '
  if [ "$RIVO_UNLOCK" = yes ]; then
    printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    # Wait until the unlocked login collection is the default one (up to 5 s).
    for _ in $(seq 1 50); do
      gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets \
        --method org.freedesktop.Secret.Service.ReadAlias default 2>/dev/null |
        grep -q /collection/login && break
      sleep 0.1
    done
  else
    gnome-keyring-daemon --start --components=secrets >/dev/null 2>&1
  fi
  "$@"' sh "$@"

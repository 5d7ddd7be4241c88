#!/bin/sh
# Runs a command inside a private D-Bus session with a fresh, unlocked gnome-keyring whose files
# live in a throw-away home, so tests never touch the user's own keyrings.
set -eu
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/run"
export HOME="$scratch" XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/run"
unset GNOME_KEYRING_CONTROL
dbus-run-session -- sh -c '
  printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  "$@"' sh "$@"

# shellcheck shell=bash disable=SC2154
# Sourced by benchmarks: starts a private backend stand-in with demo data from the release build and
# stops and deletes it on exit. Afterwards RIVO_BACKEND_URL/KEY and the instance's state (ports,
# secrets) are in the environment. Needs `root` and `build` set; $1 names the temporary folder.
export RIVO_BACKEND_DIR
RIVO_BACKEND_DIR=$(mktemp -d "/tmp/rivo-backend-${1:-bench}.XXXXXX")
export RIVO_GATEWAY_BIN=$build/backend/rivo-gateway
trap '"$root/scripts/backend" stop >/dev/null 2>&1; rm -rf "$RIVO_BACKEND_DIR"' EXIT
"$root/scripts/backend" start >/dev/null
# shellcheck disable=SC1090
source <("$root/scripts/backend" env)
# shellcheck disable=SC1091
source "$RIVO_BACKEND_DIR/state.env"

# Sourced by the desktop page tests (frontend/e2e/*/desktop/run_*.sh): a private backend stand-in,
# a release executable that embeds a test page pointing at it, and a run of inside_desktop.sh in a
# private desktop. The caller sets `root` and `here` first. `work` is a temporary folder; the caller
# may set `on_exit` to a command of its own that runs before the stand-in is stopped.
# Writes "PASSED FAILED" to $RIVO_SUITE_RESULT when set.
work=$(mktemp -d)
export RIVO_BACKEND_DIR
RIVO_BACKEND_DIR=$(mktemp -d)
on_exit=""

result() { [ -n "${RIVO_SUITE_RESULT:-}" ] && echo "$1 $2" >"$RIVO_SUITE_RESULT"; }
fail_setup() {
  echo "$1"
  result 0 1
  exit 1
}
desktop_test_cleanup() {
  [ -n "$on_exit" ] && eval "$on_exit"
  "$root/scripts/backend" stop >/dev/null 2>&1
  rm -rf "$work" "$RIVO_BACKEND_DIR"
}
trap desktop_test_cleanup EXIT

random_password() { echo "e2e-$(head -c 32 /dev/urandom | tr -dc 'A-Za-z0-9' | head -c 16)x9"; }

start_private_backend() {
  "$root/scripts/backend" start >"$work/backend.log" 2>&1 || fail_setup "$(cat "$work/backend.log")"
  set -a
  # shellcheck disable=SC1090
  source <("$root/scripts/backend" env)
  set +a
}

# sign_up_test_account EMAIL PASSWORD
sign_up_test_account() {
  local status
  status=$(curl -s -o "$work/signup.json" -w '%{http_code}' -X POST "$RIVO_BACKEND_URL/auth/v1/signup" \
    -H "apikey: $RIVO_BACKEND_KEY" -H "Content-Type: application/json" \
    -d "{\"email\":\"$1\",\"password\":\"$2\"}")
  [ "$status" = 200 ] || fail_setup "sign-up of the test account failed ($status): $(cat "$work/signup.json")"
}

# build_test_host BUILD_DIR VITE_CONFIG EMAIL PASSWORD [more cmake arguments…]
# The page gets the stand-in's address and key and the account it signs in with.
build_test_host() {
  local build=$1 vite_config=$2 email=$3 password=$4
  shift 4
  local page_env="VITE_BACKEND_URL=$RIVO_BACKEND_URL;VITE_BACKEND_CLIENT_KEY=$RIVO_BACKEND_KEY"
  page_env+=";VITE_E2E_EMAIL=$email;VITE_E2E_PASSWORD=$password"
  if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRIVO_BUILD_TESTS=OFF \
           -DRIVO_BUILD_BENCH=OFF "-DRIVO_PAGE_VITE_CONFIG=$vite_config" "-DRIVO_PAGE_ENV=$page_env" "$@" \
           >"$work/configure.log" 2>&1 &&
         cmake --build "$build" --target rivo -j "${RIVO_BUILD_JOBS:-4}" >"$work/build.log" 2>&1; }; then
    tail -40 "$work/configure.log" "$work/build.log"
    result 0 1
    exit 1
  fi
}

# run_inside_desktop ARGUMENTS… — runs $here/inside_desktop.sh with them and ends with its outcome.
run_inside_desktop() {
  "$root/scripts/with-desktop" bash "$here/inside_desktop.sh" "$@" | tee "$work/desktop.log"
  local rc=${PIPESTATUS[0]} p f
  read -r _ p f < <(grep '^RESULT ' "$work/desktop.log" | tail -1)
  result "${p:-0}" "${f:-1}"
  exit "$rc"
}

#!/usr/bin/env bash
# Invoke round trips of a cheap plugin command vs. plain fetch calls to a custom scheme answering a
# constant, 1,000 each in one run of one real web view under Xvfb. Goal: invoke p50 at most 1.5x.
set -uo pipefail
root=${RIVO_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
build=${RIVO_BENCH_BUILD_DIR:-$root/build/bench}
# shellcheck source=bench/lib/figures.sh
source "$root/bench/lib/figures.sh"
if [ "${1:-}" != "--inside" ]; then
  exec "$root/scripts/with-desktop" "$0" --inside
fi
line=$(timeout 600 "$build/bench/invoke/rivo_invoke_bench" "$root/bench/invoke/bench.js" "${RIVO_INVOKE_ROUNDS:-1000}" 2>/dev/null)
rc=$?
echo "$line"
[ $rc -eq 0 ] || exit 1
ratio=$(sed -E 's/.* ratio ([0-9.]+).*/\1/' <<<"$line")
echo "invoke/fetch p50 ratio: ${ratio}x (goal <= 1.5x)"
figure invoke_p50/fetch_p50 "$ratio" 1.5
print_load

#!/usr/bin/env bash
# Invoke round trips of a cheap plugin command vs. plain fetch calls to a custom scheme answering a
# constant, 1,000 each in one run of one real web view under Xvfb, in rounds of 100 of each
# (RIVO_INVOKE_ROUNDS calls in all, at least 500). Goal: invoke p50 at most 1.5x.
set -uo pipefail
root=${RIVO_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
build=${RIVO_BENCH_BUILD_DIR:-$root/build/bench}
# shellcheck source=bench/lib/figures.sh
source "$root/bench/lib/figures.sh"
if [ "${1:-}" != "--inside" ]; then
  exec "$root/scripts/with-desktop" "$0" --inside
fi
calls=${RIVO_INVOKE_ROUNDS:-1000}
line=$(timeout 600 "$build/bench/invoke/rivo_invoke_bench" "$root/bench/invoke/bench.js" "$((calls < 500 ? 500 : calls))" 2>/dev/null)
rc=$?
echo "$line"
[ $rc -eq 0 ] || exit 1
ratios=$(values invoke_p50/fetch_p50 "$line")
echo "invoke/fetch p50 ratio per round: $(shown "$ratios") (goal <= 1.5x)"
figure invoke_p50/fetch_p50 "$ratios" 1.5
print_load

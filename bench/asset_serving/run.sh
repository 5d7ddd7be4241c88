#!/usr/bin/env bash
# Asset serving: `get` of every embedded entry vs. a plain Brotli decode of the same bytes, and the
# cost of a miss, in sweeps (RIVO_BENCH_ROUNDS, default 7). Prints the ratio (goal: at most 1.1x);
# never fails on a time.
set -uo pipefail
root=${RIVO_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
build=${RIVO_BENCH_BUILD_DIR:-$root/build/bench}
# shellcheck source=bench/lib/figures.sh
source "$root/bench/lib/figures.sh"
out=$("$build/bench/asset_serving/rivo_bench_asset_serving" "$(bench_rounds 7)")
rc=$?
echo "$out"
[ $rc -eq 0 ] || exit 1
echo "asset serving: get/plain decode per sweep: $(shown "$(values asset_serving_get/plain_decode "$out")")"
figure asset_serving_get/plain_decode "$(values asset_serving_get/plain_decode "$out")" 1.1
print_load

#!/usr/bin/env bash
# Asset serving: `get` of every embedded entry vs. a plain Brotli decode of the same bytes, and the
# cost of a miss. Prints the ratio (goal: at most 1.1x); never fails on a time.
set -uo pipefail
root=${RIVO_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
build=${RIVO_BENCH_BUILD_DIR:-$root/build/bench}
exec "$build/bench/asset_serving/rivo_bench_asset_serving"

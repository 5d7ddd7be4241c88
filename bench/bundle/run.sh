#!/usr/bin/env bash
# The page's bundle by chunk: bytes raw and Brotli, the route files of each chunk, and the entry's
# ratio to the libraries alone (the floor) and its bytes, raw and Brotli, against the asset table's
# entry script (sizes: one build, no rounds).
set -uo pipefail
root=${RIVO_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
exec node "$root/bench/bundle/report.mjs"

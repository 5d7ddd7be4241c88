#!/usr/bin/env bash
# The page's bundle by chunk: bytes raw and Brotli, the route files of each chunk, and the entry's
# ratio to the reference product's entry script (665,654 bytes).
set -uo pipefail
root=${RIVO_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
exec node "$root/bench/bundle/report.mjs"

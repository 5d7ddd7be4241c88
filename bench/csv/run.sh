#!/usr/bin/env bash
# The CSV import: its reader against uDSV and Papa Parse on 2,000, 10,000 and 50,000 rows (and its
# cost per row as the file grows), then the import of 100 and 500 rows in Chromium against a
# private stand-in (requests and time per row), each in interleaved rounds (RIVO_BENCH_ROUNDS).
set -uo pipefail
root=${RIVO_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
# From bench/, where the peer parsers are installed; the bench collects the heap between rounds.
(cd "$root/bench" && node --expose-gc "$root/frontend/node_modules/.bin/vite-node" csv/parse.ts) || exit 1
exec bash "$(dirname "$0")/../lib/browser_bench.sh" "$(dirname "$0")/bench.config.ts"

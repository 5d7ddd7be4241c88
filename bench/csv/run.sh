#!/usr/bin/env bash
# The CSV import: its reader against csv-parse on 2,000 and 50,000 rows (and its cost per row as the
# file grows), then the import of 100, 500 and 2,000 rows in Chromium against a private stand-in
# (requests and time per row).
set -uo pipefail
root=${RIVO_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
(cd "$root/frontend" && npx vite-node ../bench/csv/parse.ts) || exit 1
exec bash "$(dirname "$0")/../lib/browser_bench.sh" e2e/csv/bench.config.ts

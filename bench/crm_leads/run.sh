#!/usr/bin/env bash
# The CRM screen in Chromium against a private stand-in: the pipeline board with 2,000 vs. 50 leads
# and the lead list with 10,000 vs. 25 (first page; page 10 against page 2); prints medians and
# ratios (medians of RIVO_BENCH_ROUNDS rounds, default 7).
exec bash "$(dirname "$0")/../lib/browser_bench.sh" "$(dirname "$0")/bench.config.ts"

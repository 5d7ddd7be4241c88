#!/usr/bin/env bash
# The CRM's data layer against plain fetch in Chromium against a private stand-in: the lead list's
# first and last page of 1,000 leads and a company search over 5,000 companies; prints medians and
# ratios (medians of RIVO_BENCH_ROUNDS rounds, default 25).
exec bash "$(dirname "$0")/../lib/browser_bench.sh" "$(dirname "$0")/bench.config.ts"

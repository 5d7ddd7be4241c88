#!/usr/bin/env bash
# Task list with 10,000 vs. 25 tasks in Chromium against a private stand-in; prints medians and ratios
# (medians of RIVO_BENCH_ROUNDS rounds, default 7).
exec bash "$(dirname "$0")/../lib/browser_bench.sh" "$(dirname "$0")/bench.config.ts"

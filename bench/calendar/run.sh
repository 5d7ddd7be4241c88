#!/usr/bin/env bash
# Week grid with 500 vs. 20 events in Chromium against a private stand-in, and the same events in
# FullCalendar's week view and as bare blocks (the floor); prints medians and ratios
# (medians of RIVO_BENCH_ROUNDS rounds, default 7).
exec bash "$(dirname "$0")/../lib/browser_bench.sh" "$(dirname "$0")/bench.config.ts"

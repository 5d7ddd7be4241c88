#!/usr/bin/env bash
# Quick capture's rules parser: its cost per sentence as the text grows from 1 to 50 sentences
# (linear when the ratios stay near 1), in interleaved rounds (RIVO_BENCH_ROUNDS, default 7).
set -uo pipefail
root=${RIVO_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root/frontend" || exit 1
TZ=Europe/Berlin npx vite-node ../bench/capture/rules_parser.ts

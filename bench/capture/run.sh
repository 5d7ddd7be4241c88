#!/usr/bin/env bash
# Quick capture's rules parser: 10,000 sentences against plain split+regex, and its cost per sentence
# as the text grows (linear when the ratios stay near 1).
set -uo pipefail
root=${RIVO_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root/frontend" || exit 1
TZ=Europe/Berlin npx vite-node ../bench/capture/rules_parser.ts

#!/usr/bin/env bash
# Every libFuzzer target for a short while ($RIVO_FUZZ_SECONDS, 20 s) on its committed corpus; the
# corpora themselves are replayed in 10-cpp.
set -uo pipefail
exec bash "$RIVO_ROOT/scripts/fuzz" "${RIVO_FUZZ_SECONDS:-20}"

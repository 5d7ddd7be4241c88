#!/usr/bin/env bash
# The lint gates (scripts/lint): formatting and clang-tidy on changed C++ lines, ESLint, shellcheck.
set -uo pipefail
exec bash "$RIVO_ROOT/scripts/lint"

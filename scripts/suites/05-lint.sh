#!/usr/bin/env bash
# The lint gates (scripts/lint): formatting of every C++ file, clang-tidy on changed C++ lines, ESLint
# and shellcheck. Then scripts/tests/lint-catches.sh shows that the gates fail on planted faults.
set -uo pipefail
result=$RIVO_SUITE_RESULT
gates=$(mktemp)
catches=$(mktemp)
trap 'rm -f "$gates" "$catches"' EXIT
RIVO_SUITE_RESULT=$gates bash "$RIVO_ROOT/scripts/lint"
rc_gates=$?
RIVO_SUITE_RESULT=$catches bash "$RIVO_ROOT/scripts/tests/lint-catches.sh"
rc_catches=$?
read -r p1 f1 <"$gates" || { p1=0; f1=1; }
read -r p2 f2 <"$catches" || { p2=0; f2=1; }
echo "$((p1 + p2)) $((f1 + f2))" >"$result"
[ "$rc_gates" -eq 0 ] && [ "$rc_catches" -eq 0 ]

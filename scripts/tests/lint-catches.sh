#!/usr/bin/env bash
# Shows that the lint gates fail on what they are there to catch: a misformatted C++ file, a broken
# rule of hooks, and a checker that crashes instead of answering. Each case plants its fault in a
# throwaway clone of this checkout, so the working tree is never touched.
#   scripts/tests/lint-catches.sh      prints PASS/FAIL per case; writes "PASSED FAILED" to
#                                      $RIVO_SUITE_RESULT when set
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q --shared "$root" "$work/repo" || exit 1
ln -s "$root/frontend/node_modules" "$work/repo/frontend/node_modules"
# The gates as they stand in this checkout, committed or not.
cp "$root/scripts/lint" "$work/repo/scripts/lint"
repo=$work/repo
passed=0
failed=0

# expect_gate_fails NAME GATE PATTERN [ENV=VALUE…]: the gate must fail and say PATTERN.
expect_gate_fails() {
  local name=$1 gate=$2 pattern=$3 out
  shift 3
  out=$(cd "$repo" && env "$@" bash scripts/lint "$gate" 2>&1)
  if [ $? -ne 0 ] && grep -q -- "$pattern" <<<"$out"; then
    echo "PASS lint catches $name"
    passed=$((passed + 1))
  else
    echo "FAIL lint catches $name: gate $gate did not fail with \"$pattern\":"
    tail -n 15 <<<"$out"
    failed=$((failed + 1))
  fi
}

# A misformatted file anywhere in the tree, even one no recent commit touched.
printf 'int  planted( ){return 0;}\n' >"$repo/common/src/planted_misformat.cpp"
git -C "$repo" add common/src/planted_misformat.cpp
commit() { git -C "$repo" -c user.name=lint -c user.email=lint@localhost commit -q "$@"; }
commit -m planted
commit --allow-empty -m 'a later commit that changes no C++'
expect_gate_fails "a misformatted C++ file" format "planted_misformat.cpp"
git -C "$repo" rm -q common/src/planted_misformat.cpp

# A hook called conditionally.
cat >"$repo/frontend/ui/PlantedHook.tsx" <<'TSX'
import { useState } from "react";

export function PlantedHook({ show }: { show: boolean }) {
  if (show) {
    const [value] = useState(0);
    return <span>{value}</span>;
  }
  return null;
}
TSX
expect_gate_fails "a hook called conditionally" eslint "react-hooks/rules-of-hooks"
rm -f "$repo/frontend/ui/PlantedHook.tsx"

# Checkers that crash: their silence is not a pass.
mkdir -p "$work/bin" "$work/build"
echo '[]' >"$work/build/compile_commands.json"
for tool in clang-tidy-diff shellcheck; do
  printf '#!/bin/sh\necho "Segmentation fault" >&2\nexit 139\n' >"$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done
echo "int planted_change() { return 1; }" >"$repo/common/src/planted_change.cpp"
git -C "$repo" add common/src/planted_change.cpp
expect_gate_fails "a crashing clang-tidy" tidy "status 139" \
  PATH="$work/bin:$PATH" RIVO_BUILD_DIR="$work/build" RIVO_LINT_BASE=HEAD
expect_gate_fails "a crashing shellcheck" shellcheck "FAIL lint shellcheck" PATH="$work/bin:$PATH"

[ -n "${RIVO_SUITE_RESULT:-}" ] && echo "$passed $failed" >"$RIVO_SUITE_RESULT"
[ "$failed" -eq 0 ]

#!/usr/bin/env bash
# Shows that the lint gates fail on what they are there to catch: a misformatted C++ file, a broken
# rule of hooks, a breach of the backend's folder rule, a document naming a path that is not there,
# and a checker that crashes instead of answering. Each case plants its fault in a throwaway clone
# of this checkout, so the working tree is never touched.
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
cp "$root/scripts/check-backend-layers" "$work/repo/scripts/check-backend-layers"
cp "$root/scripts/check-doc-paths" "$work/repo/scripts/check-doc-paths"
repo=$work/repo
passed=0
failed=0

# tally WHAT OUTPUT: counts a case that held (no OUTPUT) or failed (the end of its OUTPUT shown).
tally() {
  if [ $# -eq 1 ]; then
    echo "PASS lint $1"
    passed=$((passed + 1))
  else
    echo "FAIL lint $1:"
    tail -n 15 <<<"$2"
    failed=$((failed + 1))
  fi
}

# expect_gate_fails NAME GATE PATTERN [ENV=VALUE…]: the gate must fail and say PATTERN.
expect_gate_fails() {
  local name=$1 gate=$2 pattern=$3 out
  shift 3
  out=$(cd "$repo" && env "$@" bash scripts/lint "$gate" 2>&1)
  if [ $? -ne 0 ] && grep -q -- "$pattern" <<<"$out"; then
    tally "catches $name"
  else
    tally "catches $name: gate $gate did not fail with \"$pattern\"" "$out"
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

# The backend's folder rule: a service reaching into another service, a header whose bare name is
# taken, a folder no rule covers.
src=$repo/backend/src
printf '#include "storage_names.h"\n' >>"$src/capture/capture_words.cpp"
expect_gate_fails "a service including another service" layers "capture_words.cpp: includes src/storage/storage_names.h"
git -C "$repo" checkout -q -- backend/src/capture/capture_words.cpp
printf '#pragma once\n' >"$src/rest/identity.h"
expect_gate_fails "a header name taken twice" layers "identity.h: the name is taken"
rm -f "$src/rest/identity.h"
mkdir -p "$src/planted" && printf '#pragma once\n' >"$src/planted/planted.h"
expect_gate_fails "a folder without a rule" layers "src/planted: a folder without a rule"
rm -rf "$src/planted"

# Documents naming paths: one the tree lacks, from the root, from the document's own folder, as a
# bare file name, or relative to a folder the text named; a placeholder that matches nothing. What
# exists, and what only a run makes, passes.
doc_case() {
  local name=$1 doc=$2 text=$3 pattern=$4
  cp "$repo/$doc" "$work/doc.md"
  printf '\n%s\n' "$text" >>"$repo/$doc"
  expect_gate_fails "$name" docpaths "$pattern"
  cp "$work/doc.md" "$repo/$doc"
}
doc_case "a document naming a missing path" README.md 'See `backend/src/planted_gone.cpp`.' "README.md:.*planted_gone.cpp"
doc_case "a path missing below the document's folder" e2e/README.md 'See `support/plantedGone.ts`.' "e2e/README.md:.*support/plantedGone.ts"
doc_case "a bare file name of no file" frontend/README.md 'See `plantedGone.ts`.' "plantedGone.ts"
doc_case "a path missing below a folder the text named" backend/README.md 'In `db/planted_gone.h`.' "db/planted_gone.h"
doc_case "a placeholder that matches nothing" e2e/README.md 'Each `desktop/<feature>/*.planted.sh`.' "planted.sh"
cp "$repo/README.md" "$work/doc.md"
printf '\n%s\n' 'Kept: `build/planted/`, `.rivo/planted`, `bench/*/run.sh`, `e2e/browser/<area>/`, `text/plain`, `/rest/v1/planted`, `RIVO_PLANTED=1`.' >>"$repo/README.md"
kept="passes paths made at run time, globs, placeholders and names that are no paths"
if out=$(cd "$repo" && bash scripts/lint docpaths 2>&1); then tally "$kept"; else tally "$kept" "$out"; fi
cp "$work/doc.md" "$repo/README.md"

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

# shellcheck shell=bash
# Source this: `vitest_counts LOG` prints "PASSED FAILED" read from Vitest's closing "Tests" line.
vitest_counts() {
  local plain p f
  plain=$(sed -E 's/\x1b\[[0-9;]*m//g' "$1")
  p=$(grep -E '^\s*Tests\s' <<<"$plain" | grep -oE '[0-9]+ passed' | grep -oE '[0-9]+' | tail -1)
  f=$(grep -E '^\s*Tests\s' <<<"$plain" | grep -oE '[0-9]+ failed' | grep -oE '[0-9]+' | tail -1)
  echo "${p:-0} ${f:-0}"
}

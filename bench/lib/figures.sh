# shellcheck shell=bash
# Sourced by benchmarks: the same FIGURE and load lines as figures.mjs, for shell scripts.
print_load() { echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"; }
# bench_rounds <default>: RIVO_BENCH_ROUNDS or the default, never fewer than five.
bench_rounds() {
  local n=${RIVO_BENCH_ROUNDS:-$1}
  [[ "$n" =~ ^[0-9]+$ ]] || n=$1
  echo $((n < 5 ? 5 : n))
}
# spread "<v1 v2 ...>": "median min max n" of the numbers among the values ("none none none 0" if
# there are none); the median of an even count is the mean of the middle two.
spread() {
  tr ' ' '\n' <<<"$1" | grep -E '^[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?$' | sort -g |
    awk '{v[NR] = $1 + 0} END {
      if (NR == 0) {print "none none none 0"; exit}
      m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "%.2f %.2f %.2f %d\n", m, v[1], v[NR], NR
    }'
}
# ratios "<a1 a2 ...>" "<b1 b2 ...>": the values a_i / b_i, pair by pair ("none" where one is missing).
ratios() {
  awk -v a="$1" -v b="$2" 'BEGIN {
    n = split(a, x, " "); split(b, y, " ")
    for (i = 1; i <= n; i++) printf "%s%s", (i > 1 ? " " : ""), \
      (x[i] ~ /^[0-9.]+$/ && y[i] ~ /^[0-9.]+$/ && y[i] + 0 > 0) ? sprintf("%.4f", x[i] / y[i]) : "none"
    print ""
  }'
}
# shown "<v1 v2 ...>": "median (min–max)", for the human-readable lines.
shown() {
  local m lo hi n
  read -r m lo hi n <<<"$(spread "$1")"
  [ "$n" -eq 0 ] && { echo none; return; }
  echo "$m ($lo–$hi)"
}
# figure <name> "<v1 v2 ...>" [<goal>]: prints
# `FIGURE <name> <median> <min> <max> <rounds> <goal> <met|missed> <load>` over the values of its
# rounds; the goal is a number the median must not exceed or ">=x" for a floor (goal and verdict
# "-" without one).
figure() {
  local load m lo hi n
  load=$(cut -d' ' -f1 /proc/loadavg)
  read -r m lo hi n <<<"$(spread "$2")"
  if [ -z "${3:-}" ]; then
    echo "FIGURE $1 $m $lo $hi $n - - $load"
    return
  fi
  awk -v name="$1" -v m="$m" -v lo="$lo" -v hi="$hi" -v n="$n" -v goal="$3" -v load="$load" 'BEGIN {
    number = m != "none"
    atLeast = goal ~ /^>=/
    bound = atLeast ? substr(goal, 3) + 0 : goal + 0
    met = number && (atLeast ? m + 0 >= bound : m + 0 <= bound)
    printf "FIGURE %s %s %s %s %d %s%.2f %s %s\n", name, m, lo, hi, n,
      atLeast ? ">=" : "<=", bound, met ? "met" : "missed", load
  }'
}
# values <name> <output>: the values a benchmark program printed for a figure
# ("values <name>: v1 v2 ..."), for figure.
values() { sed -nE "s|^values $1: (.*)|\1|p" <<<"$2" | head -1; }

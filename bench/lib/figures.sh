# shellcheck shell=bash
# Sourced by benchmarks: the same FIGURE and load lines as figures.mjs, for shell scripts.
print_load() { echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"; }
# figure <name> <value> [<goal>]: prints `FIGURE <name> <value> <goal> <met|missed> <load>`; the goal
# is a number the value must not exceed or ">=x" for a floor (goal and verdict "-" without one).
figure() {
  local load
  load=$(cut -d' ' -f1 /proc/loadavg)
  if [ -z "${3:-}" ]; then
    echo "FIGURE $1 $2 - - $load"
    return
  fi
  awk -v name="$1" -v value="$2" -v goal="$3" -v load="$load" 'BEGIN {
    number = value ~ /^[0-9]+(\.[0-9]+)?$/
    atLeast = goal ~ /^>=/
    bound = atLeast ? substr(goal, 3) + 0 : goal + 0
    met = number && (atLeast ? value + 0 >= bound : value + 0 <= bound)
    printf "FIGURE %s %s %s%.2f %s %s\n", name, number ? sprintf("%.2f", value) : "none",
      atLeast ? ">=" : "<=", bound, met ? "met" : "missed", load
  }'
}

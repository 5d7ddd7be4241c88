# shellcheck shell=bash
# Sourced by benchmarks: the same FIGURE and load lines as figures.mjs, for shell scripts.
print_load() { echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"; }
# figure <name> <value> [<most>]: prints `FIGURE <name> <value> <=<most> <met|missed> <load>`
# (goal and verdict "-" without a goal).
figure() {
  if [ -z "${3:-}" ]; then
    echo "FIGURE $1 $2 - - $(cut -d' ' -f1 /proc/loadavg)"
    return
  fi
  awk -v name="$1" -v value="$2" -v most="$3" -v load="$(cut -d' ' -f1 /proc/loadavg)" 'BEGIN {
    number = value ~ /^[0-9]+(\.[0-9]+)?$/
    printf "FIGURE %s %s <=%.2f %s %s\n", name, number ? sprintf("%.2f", value) : "none", most,
      (number && value + 0 <= most + 0) ? "met" : "missed", load
  }'
}

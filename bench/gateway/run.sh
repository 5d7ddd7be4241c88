#!/usr/bin/env bash
# Starts a private stand-in, signs in a demo user and compares gateway reads with direct libpq reads.
set -euo pipefail
root=${RIVO_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
build=${RIVO_BENCH_BUILD_DIR:-$root/build/bench}
# shellcheck source=bench/lib/private_stand_in.sh
source "$root/bench/lib/private_stand_in.sh" bench
# shellcheck source=bench/lib/figures.sh
source "$root/bench/lib/figures.sh"
user=30000000-0000-4000-8000-000000000001
token=$(curl -fsS -X POST "$RIVO_BACKEND_URL/auth/v1/token?grant_type=password" -H "apikey: $RIVO_BACKEND_KEY" \
  -H 'content-type: application/json' -d '{"email":"anna@demo.rivo","password":"rivo-demo-2026"}' |
  python3 -c 'import json,sys; print(json.load(sys.stdin)["access_token"])')
# A plain client's statement for the same read (the gateway's adds the checks of the answer's size).
sql="SELECT count(*), coalesce(json_agg(_r), '[]'::json)::text, NULL::text FROM (SELECT t0.\"id\" AS \"id\", t0.\"full_name\" AS \"full_name\", t0.\"email\" AS \"email\" FROM public.\"profiles\" t0 WHERE t0.\"id\" = \$1) _r"
# The gateway's CPU time (clock ticks) and context switches over all its threads: the load of the
# machine moves the ratios, these much less.
gateway_pid=$(cat "$RIVO_BACKEND_DIR/gateway.pid")
cpu_ticks() { awk '{print $14 + $15}' "/proc/$gateway_pid/stat"; }
switches() { cat /proc/"$gateway_pid"/task/*/status | awk '/ctxt_switches/ {n += $2} END {print n}'; }
ticks_before=$(cpu_ticks)
switches_before=$(switches)
status=0
reads=$(mktemp)
"$build/bench/gateway/rivo_gateway_bench" 127.0.0.1 "$GATEWAY_PORT" \
  "/rest/v1/profiles?select=id,full_name,email&id=eq.$user" "$RIVO_BACKEND_KEY" "$token" \
  "host=127.0.0.1 port=$PG_PORT dbname=rivo user=authenticator password=$AUTHENTICATOR_PASSWORD" \
  "{\"sub\":\"$user\",\"role\":\"authenticated\"}" "$sql" "$user" >"$reads" || status=$?
cat "$reads"
count=$(awk '/single-row reads/ {print $1}' "$reads")
cpu_us=$(awk -v t="$(($(cpu_ticks) - ticks_before))" -v hz="$(getconf CLK_TCK)" -v n="${count:-1}" \
  'BEGIN {printf "%.0f", t * 1e6 / hz / n}')
switch_count=$(awk -v s="$(($(switches) - switches_before))" -v n="${count:-1}" \
  'BEGIN {printf "%.1f", s / n}')
echo "gateway per read: ${cpu_us} us CPU, ${switch_count} thread switches"
print_load
figure gateway_reads/libpq "$(awk '/^throughput ratio/ {print $4}' "$reads")" '>=0.75'
figure gateway_p99/libpq "$(awk '/^p99 ratio/ {print $4}' "$reads")" 1.5
figure gateway_cpu_us/read "$cpu_us"
figure gateway_switches/read "$switch_count"
rm -f "$reads"

# Reads of hundreds of megabytes (embeds of embeds, a huge limit), RIVO_BENCH_HUGE_READS (default
# 8) of them at once, with the gateway's resident memory before and after and their answers.
rss() { awk '/^VmRSS/ {print $2 " kB"}' "/proc/$(cat "$RIVO_BACKEND_DIR/gateway.pid")/status"; }
huge=(
  'lead_activities?select=*,leads(*,lead_activities(*))'
  'leads?select=*,companies(*,leads(*,companies(*,leads(*,lead_activities(*)))))'
  'companies?select=*,leads(*,lead_activities(*)),contacts(*)&limit=1000000000'
)
echo "gateway resident memory before huge reads: $(rss)"
pids=()
out=$(mktemp)
for i in $(seq 1 "${RIVO_BENCH_HUGE_READS:-8}"); do
  curl -sS -o /dev/null -w '%{http_code} %{size_download} B %{time_total} s\n' -g \
    "$RIVO_BACKEND_URL/rest/v1/${huge[$((i % ${#huge[@]}))]}" \
    -H "apikey: $RIVO_BACKEND_KEY" -H "Authorization: Bearer $token" >>"$out" &
  pids+=($!)
done
wait "${pids[@]}" || true
sort "$out" | sed 's/^/huge read: /'
rm -f "$out"
echo "gateway resident memory after huge reads:  $(rss)"
exit "$status"

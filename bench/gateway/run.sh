#!/usr/bin/env bash
# Starts a private stand-in, signs in a demo user and compares the gateway's reads of one row with the
# same statement through libpq, plain and as the gateway's own pipeline (rivo_gateway_bench), in
# interleaved rounds (RIVO_BENCH_ROUNDS, default 7); then the gateway's memory under huge reads.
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
rounds=$(bench_rounds 7)
status=0
reads=$("$build/bench/gateway/rivo_gateway_bench" 127.0.0.1 "$GATEWAY_PORT" \
  "/rest/v1/profiles?select=id,full_name,email&id=eq.$user" "$RIVO_BACKEND_KEY" "$token" \
  "$RIVO_BACKEND_DIR/gateway.json" "$rounds" "$(cat "$RIVO_BACKEND_DIR/gateway.pid")") || status=$?
echo "$reads"
echo "gateway/libpq reads: $(shown "$(values gateway_reads/libpq "$reads")"), p99: $(shown "$(values gateway_p99/libpq "$reads")")"
echo "libpq sending the gateway's pipeline/libpq reads: $(shown "$(values pipeline_reads/libpq "$reads")")"
echo "gateway per read: $(shown "$(values gateway_cpu_us/read "$reads")") us CPU, $(shown "$(values gateway_switches/read "$reads")") thread switches"
print_load
# The gateway is a local stand-in of the hosted backend, not what users run: its figures against
# libpq are shown without a goal.
for name in gateway_reads/libpq gateway_p99/libpq pipeline_reads/libpq gateway_reads/pipeline \
  gateway_cpu_us/read gateway_switches/read; do
  figure "$name" "$(values "$name" "$reads")"
done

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

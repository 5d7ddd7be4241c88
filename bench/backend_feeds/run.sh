#!/usr/bin/env bash
# Starts a private stand-in, then measures change-feed fan-out to 100 subscribers and a 10 MB upload
# through the gateway against writing the same bytes to disk, in rounds (RIVO_BENCH_ROUNDS, default
# 5 and 7). Reports; never fails on a time.
set -euo pipefail
root=${RIVO_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
build=${RIVO_BENCH_BUILD_DIR:-$root/build/bench}
# shellcheck source=bench/lib/figures.sh
source "$root/bench/lib/figures.sh"
# shellcheck source=bench/lib/private_stand_in.sh
source "$root/bench/lib/private_stand_in.sh" feeds
password=${RIVO_DEMO_PASSWORD:-rivo-demo-2026}
anna=30000000-0000-4000-8000-000000000001
ben=30000000-0000-4000-8000-000000000002
nord=20000000-0000-4000-8000-000000000001
# Commits go straight to the database as its superuser, over the instance's private socket.
admin="host=$RIVO_BACKEND_DIR/run port=$PG_PORT dbname=rivo user=postgres"
fanout=$("$build/bench/backend_feeds/rivo_feeds_fanout_bench" 127.0.0.1 "$GATEWAY_PORT" "$RIVO_BACKEND_KEY" \
  ben@demo.rivo "$password" "$ben" "$admin" 100 100 "$(bench_rounds 5)") || { echo "$fanout"; exit 1; }
echo "$fanout"
# The plain write goes to the same file system as the stored objects.
mkdir -p "$RIVO_BACKEND_DIR/bench-scratch"
upload=$("$build/bench/backend_feeds/rivo_feeds_upload_bench" 127.0.0.1 "$GATEWAY_PORT" "$RIVO_BACKEND_KEY" \
  anna@demo.rivo "$password" "$nord" "$anna" "$RIVO_BACKEND_DIR/bench-scratch" "$(bench_rounds 7)") || { echo "$upload"; exit 1; }
echo "$upload"
echo "fan-out p99 per round: $(shown "$(values feeds_fanout_p99_ms "$fanout")") ms; upload/disk write speed per run: $(shown "$(values upload/disk_write_speed "$upload")")"
figure feeds_fanout_p99_ms "$(values feeds_fanout_p99_ms "$fanout")" 50
figure upload/disk_write_speed "$(values upload/disk_write_speed "$upload")" ">=0.5"
print_load

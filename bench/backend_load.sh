#!/usr/bin/env bash
# Load test of vesk_backend with wrk on 127.0.0.1: requests per second and latency percentiles
# for GET /api/vpn/servers (200 servers, signed-in caller), POST /api/device/usage and, as the
# write case, POST /api/device/register with a new device on every request, each at
# 64 connections. Every run is bounded: VESK_BENCH_SECONDS (default 10) per endpoint.
# Build first (scripts/build); the backend gets a throwaway database in a temp folder.
# With 4 or more CPUs the server and wrk run on separate CPUs (the last two for wrk), so the
# 64 server threads do not starve the load generator and inflate its latency figures.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VESK_BUILD_DIR:-$root/build}
backend=$build/backend/vesk_backend
seconds=${VESK_BENCH_SECONDS:-10}
connections=64
cpus=$(nproc)
server_cpus=() load_cpus=() threads=4
if [ "$cpus" -ge 4 ] && command -v taskset >/dev/null; then
  server_cpus=(taskset -c "0-$((cpus - 3))")
  load_cpus=(taskset -c "$((cpus - 2))-$((cpus - 1))")
  threads=2
fi

work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

db=$work/backend.sqlite3
password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
VESK_DEMO_PASSWORD="$password" "$backend" seed-demo --database "$db" --servers 200 >/dev/null
"${server_cpus[@]}" "$backend" --database "$db" --port 0 --threads 128 >"$work/out" 2>"$work/err" &
pid=$!

base=
for _ in $(seq 100); do
  base=$(sed -n 's/^vesk_backend listening on //p' "$work/out")
  [ -n "$base" ] && break
  sleep 0.1
done
[ -n "$base" ] || { echo "backend did not start" >&2; cat "$work/err" >&2; exit 1; }

token=$(curl -sf --max-time 10 -X POST "$base/api/login" -H 'Content-Type: application/json' \
  -d "{\"email\":\"demo@example.com\",\"password\":\"$password\"}" |
  sed -n 's/.*"accessToken":"\([^"]*\)".*/\1/p')
[ -n "$token" ] || { echo "demo sign-in failed" >&2; exit 1; }
auth="Authorization: Bearer $token"

echo "== GET /api/vpn/servers (200 servers), $connections connections, ${seconds}s"
timeout $((seconds + 30)) "${load_cpus[@]}" wrk -t$threads -c$connections -d"${seconds}s" --latency -H "$auth" \
  "$base/api/vpn/servers"
echo
echo "== POST /api/device/usage, $connections connections, ${seconds}s"
timeout $((seconds + 30)) "${load_cpus[@]}" wrk -t$threads -c$connections -d"${seconds}s" --latency -H "$auth" \
  -s "$root/bench/backend_device_usage.lua" "$base/api/device/usage"
echo
echo "== POST /api/device/register (a new device per request), $connections connections, ${seconds}s"
timeout $((seconds + 30)) "${load_cpus[@]}" wrk -t$threads -c$connections -d"${seconds}s" --latency \
  -s "$root/bench/backend_device_register.lua" "$base/api/device/register"

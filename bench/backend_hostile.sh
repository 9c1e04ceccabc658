#!/usr/bin/env bash
# The attacks vesk_backend must withstand, with figures (bench/backend_hostile_probe.cpp):
# memory under eight 40 MB chunked bodies and a 100 MB header block, the latency of ordinary
# requests with 300 slow clients connected, and the sign-in guesses one client gets through.
# Loopback only; every part is bounded in time and bytes (about a minute in all).
# Build first (scripts/build); the backend gets a throwaway database in a temp folder and is
# run as shipped (128 worker threads, sign-in throttling on).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VESK_BUILD_DIR:-$root/build}
# VESK_BACKEND runs another build of the backend against the same probe (a before/after run).
backend=${VESK_BACKEND:-$build/backend/vesk_backend}
probe=$build/bench/backend_hostile_probe

work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

db=$work/backend.sqlite3
VESK_DEMO_PASSWORD=$(head -c 18 /dev/urandom | base64) "$backend" seed-demo --database "$db" >/dev/null
"$backend" --database "$db" --port 0 >"$work/out" 2>"$work/err" &
pid=$!

port=
for _ in $(seq 100); do
  port=$(sed -n 's/^vesk_backend listening on http:\/\/127.0.0.1://p' "$work/out")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "backend did not start" >&2; cat "$work/err" >&2; exit 1; }

# Some ordinary traffic first, so that the idle figure includes warm caches.
for _ in $(seq 20); do curl -sf --max-time 5 "http://127.0.0.1:$port/api/vpn/servers" >/dev/null; done
timeout 300 "$probe" "$port" "$pid"

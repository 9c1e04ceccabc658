#!/usr/bin/env bash
# Load test of vesk_backend with wrk on 127.0.0.1, for each storage engine in one run (SQLite,
# and PostgreSQL when the backend and the PostgreSQL server programs are there): requests per
# second and latency percentiles for GET /api/vpn/servers (200 servers, signed-in caller),
# POST /api/device/usage and, as the write case, POST /api/device/register with a new device
# on every request, each at 64 connections. Ends with both engines side by side in one table.
#   VESK_BENCH_SECONDS   seconds per case (default 10); every run is bounded by it
#   VESK_BENCH_WARMUP    seconds of load before each case, not counted (default 2)
#   VESK_BENCH_ENGINES   engines to run (default "sqlite postgresql")
# Build first (scripts/build). Each engine gets a throwaway database in a temp folder; the
# PostgreSQL server is a private one on a Unix socket in that folder (as "nobody" under root).
# The CPUs the script may use are split: the last two run wrk, the others the backend and the
# database server, so the server threads do not starve the load generator. Run it under
# taskset to keep it off CPUs that others measure on (taskset -c 0-5 bench/backend_load.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VESK_BUILD_DIR:-$root/build}
backend=$build/backend/vesk_backend
seconds=${VESK_BENCH_SECONDS:-10}
warmup=${VESK_BENCH_WARMUP:-2}
engines=${VESK_BENCH_ENGINES:-sqlite postgresql}
connections=64

# The CPUs this script may run on, as a list of numbers.
allowed=()
for range in $(sed -n 's/^Cpus_allowed_list:\s*//p' /proc/self/status | tr ',' ' '); do
  allowed+=($(seq "${range%-*}" "${range#*-}"))
done
server_cpus=() load_cpus=() threads=4
if [ "${#allowed[@]}" -ge 4 ] && command -v taskset >/dev/null; then
  count=${#allowed[@]}
  server_list=$(IFS=,; echo "${allowed[*]:0:count-2}")
  load_list=$(IFS=,; echo "${allowed[*]:count-2}")
  server_cpus=(taskset -c "$server_list")
  load_cpus=(taskset -c "$load_list")
  threads=2
fi

work=$(mktemp -d)
pids=()
# Newest first, so a backend has gone before its database server is asked to stop; SIGINT ends
# the backend and is PostgreSQL's fast shutdown (it does not wait for clients).
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill -INT "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Starts a private PostgreSQL server; sets postgres_url to the backend's --database URL.
postgres_url=
start_postgres() {
  local bin folder port as_user=()
  bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
  folder=$(mktemp -d -p "$work")
  port=$((20000 + RANDOM % 40000))  # names the socket file only; there is no TCP listener
  if [ "$(id -u)" -eq 0 ]; then
    chmod 755 "$work"
    chown nobody:nogroup "$folder"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  fi
  "${as_user[@]}" "$bin/initdb" --pgdata "$folder/data" --username vesk --auth trust \
    --encoding UTF8 --locale C --no-sync >"$work/initdb.log" 2>&1
  # Durable commits as the SQLite engine makes them (fsync, synchronous commit: the defaults).
  "${server_cpus[@]}" "${as_user[@]}" "$bin/postgres" -D "$folder/data" -k "$folder" -p "$port" \
    -c listen_addresses= -c max_connections=400 -c shared_buffers=256MB \
    >"$work/postgres.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 300); do
    "$bin/pg_isready" -q -h "$folder" -p "$port" && break
    sleep 0.1
  done
  "$bin/pg_isready" -q -h "$folder" -p "$port" || { cat "$work/postgres.log" >&2; return 1; }
  postgres_url="postgresql://vesk@/postgres?host=$folder&port=$port"
}

# Runs wrk for one case and prints its output; also keeps the figures for the summary.
summary=()
measure() {
  local engine=$1 title=$2 out=$work/wrk.out
  shift 2
  echo "== [$engine] $title, $connections connections, ${seconds}s after ${warmup}s of warm-up"
  # The warm-up fills the backend's connection pool (with PostgreSQL a new connection is a new
  # server process) and its caches; it is not counted.
  timeout $((warmup + 30)) "${load_cpus[@]}" wrk -t$threads -c$connections -d"${warmup}s" "$@" \
    >/dev/null
  timeout $((seconds + 30)) "${load_cpus[@]}" wrk -t$threads -c$connections -d"${seconds}s" \
    --latency "$@" >"$out"
  cat "$out"
  echo
  summary+=("$(awk -v engine="$engine" -v title="$title" '
    function ms(text,  value) {
      value = text + 0
      if (text ~ /us$/) return value / 1000
      if (text ~ /ms$/) return value
      if (text ~ /s$/) return value * 1000
      return value
    }
    $1 == "50%" { p50 = ms($2) } $1 == "90%" { p90 = ms($2) } $1 == "99%" { p99 = ms($2) }
    $1 == "Requests/sec:" { rate = $2 }
    /Socket errors/ { gsub(",", ""); errors = $4 + $6 + $8 + $10 }
    /Non-2xx/ { failed = $5 }
    END {
      printf "| %s | %s | %d | %.1f ms | %.1f ms | %.1f ms | %d | %d |", title, engine, rate, p50,
        p90, p99, failed, errors
    }' "$out")")
}

run_engine() {
  local engine=$1 database=$2 base= password token
  password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
  VESK_DEMO_PASSWORD="$password" "$backend" seed-demo --database "$database" --servers 200 >/dev/null
  "${server_cpus[@]}" "$backend" --database "$database" --port 0 --threads 128 \
    >"$work/$engine.out" 2>"$work/$engine.err" &
  local pid=$!
  pids+=($pid)
  for _ in $(seq 100); do
    base=$(sed -n 's/^vesk_backend listening on //p' "$work/$engine.out")
    [ -n "$base" ] && break
    sleep 0.1
  done
  [ -n "$base" ] || { echo "backend did not start" >&2; cat "$work/$engine.err" >&2; exit 1; }

  token=$(curl -sf --max-time 10 -X POST "$base/api/login" -H 'Content-Type: application/json' \
    -d "{\"email\":\"demo@example.com\",\"password\":\"$password\"}" |
    sed -n 's/.*"accessToken":"\([^"]*\)".*/\1/p')
  [ -n "$token" ] || { echo "demo sign-in failed" >&2; exit 1; }
  local auth="Authorization: Bearer $token"

  measure "$engine" "GET /api/vpn/servers (200 servers)" -H "$auth" "$base/api/vpn/servers"
  measure "$engine" "POST /api/device/usage" -H "$auth" -s "$root/bench/backend_device_usage.lua" \
    "$base/api/device/usage"
  measure "$engine" "POST /api/device/register (new device each)" \
    -s "$root/bench/backend_device_register.lua" "$base/api/device/register"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

echo "CPUs: backend and database ${server_list:-all}, wrk ${load_list:-all}; $(uptime | sed 's/.*load/load/')"
for engine in $engines; do
  case $engine in
    sqlite) run_engine sqlite "$work/backend.sqlite3" ;;
    postgresql)
      if ! "$backend" --help | grep -qi postgresql || ! ls /usr/lib/postgresql/*/bin/initdb >/dev/null 2>&1; then
        echo "== [postgresql] skipped: the backend or the PostgreSQL server programs are missing"
        continue
      fi
      start_postgres
      run_engine postgresql "$postgres_url" ;;
    *) echo "unknown engine $engine" >&2; exit 1 ;;
  esac
done

echo "== Side by side ($(uptime | sed 's/.*load/load/'))"
echo "| request | engine | requests/s | p50 | p90 | p99 | non-2xx | socket errors |"
echo "|---|---|---|---|---|---|---|---|"
printf '%s\n' "${summary[@]}"

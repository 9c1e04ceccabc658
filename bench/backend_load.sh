#!/usr/bin/env bash
# Load test of vesk_backend with wrk on 127.0.0.1, for each storage engine in one run (SQLite,
# and PostgreSQL when the backend and the PostgreSQL server programs are there): requests per
# second and latency percentiles for GET /api/vpn/servers (200 servers, signed-in caller),
# POST /api/device/usage and, as the write case, POST /api/device/register with a new device
# on every request (the measured run never repeats a device of its warm-up), each at 64
# connections with a 30 s time-out, so a slow tail shows as latency and not as an error.
# Two floors are measured in the same run, the same way: nginx answering the same bytes for
# the two reads (a file, and a fixed answer to the POST), and pgbench running the write's
# statement shape (READ COMMITTED INSERT ... ON CONFLICT ... RETURNING, one new row each) on
# the same PostgreSQL server at the same number of connections. Ends with everything side by
# side in one table.
#   VESK_BENCH_SECONDS   seconds per case (default 10); every run is bounded by it
#   VESK_BENCH_WARMUP    seconds of load before each case, not counted (default 2)
#   VESK_BENCH_ENGINES   engines to run (default "sqlite postgresql")
# Build first (scripts/build). Each engine gets a throwaway database in a temp folder; the
# PostgreSQL server is a private one on a Unix socket in that folder (as "nobody" under root).
# The CPUs the script may use are split: the last two run wrk and pgbench, the others the
# backend, nginx and the database server, so the server threads do not starve the load
# generator. Run it under taskset to keep it off CPUs that others measure on
# (taskset -c 0-5 bench/backend_load.sh).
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
  timeout $((warmup + 60)) "${load_cpus[@]}" wrk -t$threads -c$connections -d"${warmup}s" \
    --timeout 30s "$@" -- warmup >/dev/null
  timeout $((seconds + 60)) "${load_cpus[@]}" wrk -t$threads -c$connections -d"${seconds}s" \
    --timeout 30s --latency "$@" -- measured >"$out"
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
    $1 == "Latency" && NF == 5 { max = ms($4) }
    $1 == "50%" { p50 = ms($2) } $1 == "90%" { p90 = ms($2) } $1 == "99%" { p99 = ms($2) }
    $1 == "Requests/sec:" { rate = $2 }
    /Socket errors/ { gsub(",", ""); errors = $4 + $6 + $8 + $10 }
    /Non-2xx/ { failed = $5 }
    END {
      printf "| %s | %s | %d | %.1f ms | %.1f ms | %.1f ms | %.1f ms | %d | %d |", title, engine,
        rate, p50, p90, p99, max, failed, errors
    }' "$out")")
}

servers_case="GET /api/vpn/servers (200 servers)"
usage_case="POST /api/device/usage"
register_case="POST /api/device/register (new device each)"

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

  # What nginx answers in its case: the bytes of the first engine's answers.
  if [ ! -e "$work/www/api/vpn/servers" ]; then
    mkdir -p "$work/www/api/vpn"
    curl -sf --max-time 10 -H "$auth" "$base/api/vpn/servers" >"$work/www/api/vpn/servers"
    curl -sf --max-time 10 -H "$auth" -H 'Content-Type: application/json' \
      -d '{"device_uid":"demo-device-0001"}' "$base/api/device/usage" >"$work/usage.json"
  fi

  measure "$engine" "$servers_case" -H "$auth" "$base/api/vpn/servers"
  measure "$engine" "$usage_case" -H "$auth" -s "$root/bench/backend_device_usage.lua" \
    "$base/api/device/usage"
  measure "$engine" "$register_case" \
    -s "$root/bench/backend_device_register.lua" "$base/api/device/register"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

# The write's floor on the same PostgreSQL server: pgbench runs the statement a registration
# comes down to (one new row, READ COMMITTED, prepared) on a copy of the devices table, with
# as many connections as wrk has; its per-transaction log gives the same percentiles.
run_pgbench_floor() {
  local bin out=$work/pgbench.out
  bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
  "$bin/psql" -q "$postgres_url" -c 'CREATE TABLE floor_devices (LIKE devices INCLUDING ALL)'
  cat >"$work/floor_statement.sql" <<'SQL'
INSERT INTO floor_devices (device_uid, platform, xray_client_uuid, last_seen_at, created_at, updated_at)
VALUES (gen_random_uuid()::text, 'linux', gen_random_uuid()::text, 1, 1, 1)
ON CONFLICT (device_uid) DO NOTHING RETURNING id, device_uid, xray_client_uuid;
SQL
  echo "== [pgbench] $register_case floor, $connections connections, ${seconds}s after ${warmup}s of warm-up"
  # One run: pgbench opens its connections first (a server process each), then the first
  # ${warmup}s of transactions are the warm-up and the log's next ${seconds}s are measured.
  (cd "$work" && "${load_cpus[@]}" "$bin/pgbench" -n -M prepared -c "$connections" \
    -j "$threads" -f "$work/floor_statement.sql" -T $((warmup + seconds + 10)) -l --log-prefix=floor \
    "$postgres_url" >"$out" 2>&1)
  cat "$out"
  local row
  row=$(cat "$work"/floor.[0-9]* | awk -v warmup="$warmup" -v seconds="$seconds" '
    { done = $5 + $6 / 1e6; if (!first || done < first) first = done; at[NR] = done; took[NR] = $3 }
    END {
      for (i = 1; i <= NR; i++)
        if (at[i] >= first + warmup && at[i] < first + warmup + seconds) print took[i] / 1000
    }' | sort -n | awk -v title="$register_case" -v seconds="$seconds" '
    { at[NR] = $1 }
    END {
      printf "| %s | pgbench floor | %d | %.1f ms | %.1f ms | %.1f ms | %.1f ms | 0 | 0 |", title,
        NR / seconds, at[int(NR * 0.5)], at[int(NR * 0.9)], at[int(NR * 0.99)], at[NR]
    }')
  echo "measured window: $row"
  echo
  summary+=("$row")
}

# The reads' floor: nginx on the backend's CPUs, answering the same bytes.
run_nginx_floor() {
  local port=$((20000 + RANDOM % 40000)) workers
  workers=$(awk -F, '{ print NF }' <<<"${server_list:-$(nproc)}")
  [ -n "${server_list:-}" ] || workers=$(nproc)
  chmod -R a+rX "$work/www"
  chmod 755 "$work"
  cat >"$work/nginx.conf" <<CONF
worker_processes $workers;
pid $work/nginx.pid;
error_log $work/nginx.err;
daemon off;
events { worker_connections 4096; }
http {
  access_log off;
  keepalive_requests 1000000;
  sendfile on;
  client_body_temp_path $work/nginx-body;
  proxy_temp_path $work/nginx-proxy;
  fastcgi_temp_path $work/nginx-fastcgi;
  uwsgi_temp_path $work/nginx-uwsgi;
  scgi_temp_path $work/nginx-scgi;
  server {
    listen 127.0.0.1:$port;
    root $work/www;
    default_type application/json;
    location = /api/device/usage { return 200 '$(cat "$work/usage.json")'; }
  }
}
CONF
  "${server_cpus[@]}" nginx -c "$work/nginx.conf" -p "$work" &
  local pid=$!
  pids+=($pid)
  for _ in $(seq 100); do
    curl -sf -o /dev/null "http://127.0.0.1:$port/api/vpn/servers" && break
    sleep 0.1
  done
  measure nginx "$servers_case" "http://127.0.0.1:$port/api/vpn/servers"
  measure nginx "$usage_case" -s "$root/bench/backend_device_usage.lua" \
    "http://127.0.0.1:$port/api/device/usage"
  kill -QUIT "$pid"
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
      run_engine postgresql "$postgres_url"
      run_pgbench_floor ;;
    *) echo "unknown engine $engine" >&2; exit 1 ;;
  esac
done
run_nginx_floor

echo "== Side by side ($(uptime | sed 's/.*load/load/'))"
echo "| request | engine | requests/s | p50 | p90 | p99 | max | non-2xx | socket errors |"
echo "|---|---|---|---|---|---|---|---|---|"
printf '%s\n' "${summary[@]}"
echo
echo "Against the floors (requests/s of the engine over the floor's):"
printf '%s\n' "${summary[@]}" | awk -F' [|] ' '
  {
    sub(/^[|] /, "", $1)
    rate[$1 "|" $2] = $3 + 0; title[$1] = 1
    if ($2 != "nginx" && $2 != "pgbench floor") engine[$2] = 1
  }
  END {
    for (t in title) for (e in engine) {
      floor = rate[t "|nginx"] ? rate[t "|nginx"] : rate[t "|pgbench floor"]
      name = rate[t "|nginx"] ? "nginx" : "pgbench"
      if (name == "pgbench" && e != "postgresql") continue
      if (floor && (t "|" e) in rate) printf "  %s, %s: %.2f of %s\n", t, e, rate[t "|" e] / floor, name
    }
  }' | sort

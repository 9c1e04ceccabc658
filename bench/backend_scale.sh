#!/usr/bin/env bash
# Admin lists of vesk_backend as the tables grow: for each storage engine and each size, a
# throwaway database gets that many users, devices and audit entries in bulk (one INSERT ...
# SELECT over a generated series, not through the API), the backend starts on it, and one
# client asks each admin page in turn (users, devices, plans, audit log; page 1, a middle page,
# the last page, a search with matches and one without). Prints, per page, the median and the
# slowest of VESK_SCALE_REPEATS answers (curl's total time on 127.0.0.1) in one table.
#   VESK_SCALE_SIZES     rows per big table (default "1000 100000 1000000")
#   VESK_SCALE_ENGINES   engines to run (default "sqlite postgresql")
#   VESK_SCALE_REPEATS   answers timed per page (default 10)
# Build first (scripts/build). PostgreSQL is a private server on a Unix socket in a temp folder
# (as "nobody" under root), as in backend_load.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VESK_BUILD_DIR:-$root/build}
backend=$build/backend/vesk_backend
sizes=${VESK_SCALE_SIZES:-1000 100000 1000000}
engines=${VESK_SCALE_ENGINES:-sqlite postgresql}
repeats=${VESK_SCALE_REPEATS:-10}
per_page=10

server_cpus=()
# shellcheck source=bench/backend_bench_lib.sh
source "$root/bench/backend_bench_lib.sh"
pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)

# The bulk rows: users user<i>@example.com, devices scale-device-<i> (each owned by a user,
# every tenth a guest's), audit entries; the statement differs only in how the series is made.
bulk_sql() {
  local series=$1 now
  now=$(date +%s)
  cat <<SQL
INSERT INTO users (uuid, name, email, subscription, created_at, updated_at)
  SELECT 'scale-uuid-' || i, 'Scale User ' || i, 'user' || i || '@example.com', 'free', $now, $now
  FROM $series;
INSERT INTO devices (device_uid, user_id, platform, xray_client_uuid, xray_email, download_bytes,
                     upload_bytes, last_seen_at, created_at, updated_at)
  SELECT 'scale-device-' || i,
         CASE WHEN i % 10 = 0 THEN NULL ELSE (SELECT MIN(id) FROM users) + i % $size END,
         CASE WHEN i % 2 = 0 THEN 'linux' ELSE 'windows' END, 'scale-client-' || i,
         'device-scale-' || i || '@vesk.vpn', i * 1000, i * 100, $now, $now, $now
  FROM $series;
INSERT INTO audit_logs (action, auditable_type, auditable_id, user_id, ip_address, created_at)
  SELECT 'updated', 'user', i, 1, '127.0.0.1', $now FROM $series;
SQL
}

seed() {
  local engine=$1 database=$2
  VESK_ADMIN_PASSWORD=scale-admin-password "$backend" create-admin --database "$database" \
    --email admin@example.com >/dev/null
  if [ "$engine" = sqlite ]; then
    { echo "PRAGMA foreign_keys = ON; BEGIN;"
      bulk_sql "(WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < $size)
        SELECT i FROM s)"
      echo "COMMIT; ANALYZE;"; } | sqlite3 "$database"
  else
    { echo "BEGIN;"; bulk_sql "generate_series(1, $size) AS s(i)"; echo "COMMIT; VACUUM ANALYZE;"; } |
      "$pg_bin/psql" -q -v ON_ERROR_STOP=1 "$database" >/dev/null
  fi
}

# Times one page: prints "median max" in milliseconds.
time_page() {
  local url=$1 token=$2 times=()
  for _ in $(seq "$repeats"); do
    times+=("$(curl -s -o /dev/null -w '%{time_total}\n' --max-time 120 \
      -H "Authorization: Bearer $token" "$url")")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ at[NR] = $1 * 1000 }
    END { printf "%.1f %.1f", at[int((NR + 1) / 2)], at[NR] }'
}

rows=()
run() {
  local engine=$1 size=$2 database base= token
  if [ "$engine" = sqlite ]; then
    database=$work/scale-$size.sqlite3
  else
    start_postgres
    database=$postgres_url
  fi
  echo "== [$engine] $size rows: seeding"
  local started=$SECONDS pid
  # create-admin makes the schema with the backend's own migrations first.
  seed "$engine" "$database"
  echo "   seeded in $((SECONDS - started)) s"

  "$backend" --database "$database" --port 0 >"$work/backend.out" 2>"$work/backend.err" &
  pid=$!
  pids+=($pid)
  for _ in $(seq 100); do
    base=$(sed -n 's/^vesk_backend listening on //p' "$work/backend.out")
    [ -n "$base" ] && break
    sleep 0.1
  done
  token=$(curl -sf --max-time 10 -X POST "$base/api/login" -H 'Content-Type: application/json' \
    -d '{"email":"admin@example.com","password":"scale-admin-password"}' |
    sed -n 's/.*"accessToken":"\([^"]*\)".*/\1/p')
  [ -n "$token" ] || { echo "admin sign-in failed" >&2; cat "$work/backend.err" >&2; exit 1; }

  local list middle last path query figures
  for list in users devices plans audit-logs/paginate-last; do
    last=$(curl -sf -H "Authorization: Bearer $token" "$base/api/admin/$list?per_page=$per_page" |
      sed -n 's/.*"last_page":\([0-9]*\).*/\1/p')
    middle=$(((last + 1) / 2))
    for query in "page=1" "page=$middle" "page=$last" "search=${list%%/*}" \
      "search=no-such-thing"; do
      case $list:$query in
        users:search=users) query="search=user42" ;;
        devices:search=devices) query="search=device-42" ;;
        plans:search=plans) query="search=free" ;;
        audit-logs/paginate-last:search=audit-logs) query="search=updated" ;;
      esac
      path="/api/admin/$list?per_page=$per_page&$query"
      figures=$(time_page "$base$path" "$token")
      rows+=("| $engine | $size | ${path%%\?*} | ${query} | ${figures% *} ms | ${figures#* } ms |")
      echo "   $path: median ${figures% *} ms, slowest ${figures#* } ms"
    done
  done
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  if [ "$engine" = sqlite ]; then
    rm -f "$database"*
  else
    # This size's database server goes too, before the next one starts.
    kill -INT "${pids[-2]}"
    wait "${pids[-2]}" 2>/dev/null || true
  fi
}

for engine in $engines; do
  if [ "$engine" = postgresql ] && [ -z "$pg_bin" ]; then
    echo "== [postgresql] skipped: the PostgreSQL server programs are missing"
    continue
  fi
  for size in $sizes; do
    run "$engine" "$size"
  done
done

echo "== Admin pages, one client, $repeats answers each ($(uptime | sed 's/.*load/load/'))"
echo "| engine | rows | list | query | median | slowest |"
echo "|---|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"

# Shared by the backend benchmarks (sourced): a temp folder removed at exit with every process
# started into `pids`, and a private PostgreSQL server. `server_cpus`, if set, is the taskset
# prefix the database server runs under.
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

# Starts a private PostgreSQL server on a Unix socket in the temp folder (as "nobody" under
# root); sets postgres_url to the backend's --database URL.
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

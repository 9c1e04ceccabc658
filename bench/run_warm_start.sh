#!/usr/bin/env bash
# A warm scripts/run against the built programs started directly (the same script with its
# package check and build step skipped, VESK_RUN_BUILT=1), in turns on one virtual display:
# the seconds from the command's start until the client's window is mapped, the local
# backend's seeding and start included. Run it after scripts/run has installed and built
# everything once. Prints each pair and the medians.
#   bench/run_warm_start.sh [RUNS]   (default 7)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}

if [ -z "${VESK_WARM_START_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" env VESK_WARM_START_DISPLAY=1 "$0" "$@"
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config
unset VESK_API_BASE_URL

# Seconds until a window of the client is mapped; the command's whole process group ends then.
until_window() {
  local started ended pid
  started=$(date +%s.%N)
  setsid "$@" >/dev/null 2>&1 &
  pid=$!
  until xwininfo -root -tree 2>/dev/null | grep -q '"vesk_vpn"'; do
    kill -0 "$pid" 2>/dev/null || { echo "the command ended without a window" >&2; return 1; }
    sleep 0.01
  done
  ended=$(date +%s.%N)
  kill -TERM -- "-$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  while xwininfo -root -tree 2>/dev/null | grep -q '"vesk_vpn"'; do sleep 0.01; done
  awk -v a="$ended" -v b="$started" 'BEGIN { printf "%.3f\n", a - b }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One start of each to warm the caches, not counted.
until_window "$root/scripts/run" >/dev/null
until_window env VESK_RUN_BUILT=1 "$root/scripts/run" >/dev/null
script=()
direct=()
echo "run  scripts/run  direct  ratio"
for run in $(seq "$runs"); do
  a=$(until_window "$root/scripts/run")
  b=$(until_window env VESK_RUN_BUILT=1 "$root/scripts/run")
  script+=("$a")
  direct+=("$b")
  awk -v n="$run" -v a="$a" -v b="$b" 'BEGIN { printf "%3d  %10.2f  %6.2f  %5.2f\n", n, a, b, a / b }'
done
a=$(printf '%s\n' "${script[@]}" | median)
b=$(printf '%s\n' "${direct[@]}" | median)
awk -v a="$a" -v b="$b" 'BEGIN { printf "median %8.2f  %6.2f  %5.2f\n", a, b, a / b }'

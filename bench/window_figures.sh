#!/usr/bin/env bash
# The window's figures against their floors (bench/window_bench.cpp), after a build: on a
# virtual display, pinned to the cores kept free for measuring (VESK_BENCH_CORES, "6,7" by
# default), and with the same number of llvmpipe rasteriser threads for the bare window and the
# client (LP_NUM_THREADS, as given, else unset: Mesa's own choice). Prints the machine's load
# and a table; arguments go to bench_window (--runs N, --figures start,cpu,clicks);
# VESK_BENCH_CLIENT_ENV="NAME=value" sets one variable for the client alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VESK_BUILD_DIR:-$root/build}
cores=${VESK_BENCH_CORES:-6,7}
echo "cores ${cores} of $(nproc --all); $(date -u '+%Y-%m-%d %H:%M UTC')"
# The display server too: it takes every frame the windows present.
exec taskset -c "$cores" xvfb-run -a -s "-screen 0 1920x1080x24" "$build/bench/bench_window" "$@"

#!/usr/bin/env bash
# scripts/run started by root without sudo (a root desktop, a container) starts the helper
# service from the build as root and then the window as root, which finds the service at the
# socket it was given. In a mount and network namespace of its own with a private /run and
# private account files, so that nothing of this machine is changed; the window is a stand-in
# that reports what it found and ends.
set -euo pipefail
# Reported as skipped where it cannot run, as a failure where every test must run.
cannot_run() {
  if [ "${VESK_TESTS_MUST_RUN:-}" = 1 ]; then echo "could not run here: $1"; exit 1; fi
  echo "VESK_TEST_CANNOT_RUN: $1"
  exit 0
}
[ "$(id -u)" -eq 0 ] || cannot_run "needs root"
unshare -m -n true 2>/dev/null || cannot_run "no mount and network namespace of our own"
source_tree=$1
service=$2
backend=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build/service" "$work/build/backend" "$work/build/host" "$work/home" "$work/etc"
ln -s "$service" "$work/build/service/vesk_vpn_service"
ln -s "$backend" "$work/build/backend/vesk_backend"
cat >"$work/build/host/vesk_vpn" <<'STUB'
#!/usr/bin/env bash
{
  echo "user $(id -un)"
  echo "socket $VESK_VPN_SERVICE_SOCKET"
  ss -xlH src "$VESK_VPN_SERVICE_SOCKET" | grep -q . && echo "service listening"
  echo "service process $(ps -o user= -C vesk_vpn_service | head -1)"
} >"$REPORT"
STUB
chmod +x "$work/build/host/vesk_vpn"
# The accounts the script may add go to a copy of /etc (useradd replaces the files by renaming).
cp -a /etc/. "$work/etc/"

report=$work/report
output=$work/output
unshare -m -n bash -c '
  set -e
  mount --make-rprivate /
  mount -t tmpfs tmpfs /run
  mount --bind "$1/etc" /etc
  ip link set lo up
  env -u SUDO_USER -u VESK_API_BASE_URL HOME="$1/home" XDG_DATA_HOME="$1/home/data" \
    VESK_BUILD_DIR="$1/build" VESK_RUN_BUILT=1 REPORT="$1/report" "$2/scripts/run"
' sh "$work" "$source_tree" >"$output" 2>&1 || { cat "$output"; exit 1; }

cat "$output"
echo "--- what the window found"
cat "$report"
failures=0
expect() {
  if grep -qF -- "$2" "$3"; then echo "ok   $1"; else echo "FAIL $1"; failures=$((failures + 1)); fi
}
expect "the window ran as root" "user root" "$report"
expect "the service listened at the default socket" "service listening" "$report"
expect "the service ran as root" "service process root" "$report"
expect "the one-line note about root" "run: the window and the local backend run as root" "$output"
expect "the service was started" "run: helper service started as root" "$output"
if grep -q "start it with" "$output"; then
  echo "FAIL it told root to run a command again"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ]

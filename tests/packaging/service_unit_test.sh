#!/usr/bin/env bash
# Installs the Debian package in a container booted with systemd (systemd-nspawn on this
# machine's /usr, /etc and /var, each under a throwaway overlay, without network) and checks the
# helper service as systemd runs it: the socket enabled by the package with the right owner and
# mode, the service started on the first request, confined to its capabilities; a user of the
# group vesk_vpn starts the tunnel core (the stand-in, installed where the unit runs it), which
# runs as vesk_vpn_core with CAP_NET_ADMIN alone; a user outside the group is refused, another
# member may not stop it; a restart, a killed service and a stopped socket take the core with
# them. Root only (skipped otherwise).
#   service_unit_test.sh PACKAGE STANDIN_CORE CORE_REQUEST
set -euo pipefail
package=$1 standin_core=$2 core_request=$3
leader=
fail() {
  echo "FAIL: $*" >&2
  if [ -n "$leader" ]; then
    nsenter -t "$leader" -a journalctl --no-pager -n 40 -u vesk_vpn_service.service \
      -u vesk_vpn_service.socket >&2 || true
  fi
  exit 1
}
[ "$(id -u)" -eq 0 ] || { echo "SKIP: needs root"; exit 77; }
[ -f "$package" ] || fail "no package at $package"

work=$(mktemp -d "${TMPDIR:-/tmp}/vesk-unit.XXXXXX")
nspawn_pid=
stop_container() {
  [ -n "$nspawn_pid" ] || return 0
  kill -TERM "$nspawn_pid" 2>/dev/null || true
  for _ in $(seq 300); do kill -0 "$nspawn_pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$nspawn_pid" 2>/dev/null || true
  wait "$nspawn_pid" 2>/dev/null || true
  nspawn_pid=
}
trap 'stop_container; rm -rf "$work"' EXIT

# The container's root: this machine's merged /usr, /etc and /var, each seen through an
# overlay whose changes (the package, accounts, journal) go when the container does.
root=$work/root
mkdir -p "$root/usr/lib" "$root/etc" "$root/var" "$root/share"
cp /usr/lib/os-release "$root/usr/lib/"
overlays=(--overlay=/usr::/usr --overlay=/etc::/etc --overlay=/var::/var)
for top in bin sbin lib lib32 lib64; do
  if [ -L "/$top" ]; then
    ln -s "$(readlink "/$top")" "$root/$top"
  elif [ -d "/$top" ]; then
    mkdir "$root/$top"
    overlays+=("--overlay=/$top::/$top")
  fi
done
share=$work/share
mkdir "$share"
cp "$package" "$share/vesk-vpn.deb"
cp "$standin_core" "$share/xray"
cp "$core_request" "$share/core_request"

machine=vesk-unit-$$
systemd-nspawn --quiet -D "$root" "${overlays[@]}" --bind-ro="$share:/vesk-test" -M "$machine" \
  --register=no --keep-unit --private-network --console=passive -b >"$work/nspawn.log" 2>&1 &
nspawn_pid=$!
for _ in $(seq 600); do
  leader=$(pgrep -P "$nspawn_pid" -x systemd || true)
  [ -n "$leader" ] && break
  kill -0 "$nspawn_pid" 2>/dev/null || { cat "$work/nspawn.log"; fail "systemd-nspawn ended"; }
  sleep 0.1
done
[ -n "$leader" ] || { cat "$work/nspawn.log"; fail "the container's systemd did not start"; }
inside() { nsenter -t "$leader" -a "$@"; }
state=
for _ in $(seq 1200); do
  state=$(inside systemctl is-system-running 2>/dev/null || true)
  case "$state" in running | degraded) break ;; esac
  sleep 0.1
done
case "$state" in
  running) ;;
  degraded) inside systemctl --failed --no-pager || true ;;
  *) cat "$work/nspawn.log"; fail "the container did not boot (state: $state)" ;;
esac

# The package makes the accounts and enables and starts the socket; the service waits for it.
# (A container image's policy-rc.d, which forbids starting services, does not apply to a booted
# system.)
inside rm -f /usr/sbin/policy-rc.d
inside dpkg -i /vesk-test/vesk-vpn.deb >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i"; }
inside install -m 755 -o root -g root /vesk-test/xray /usr/lib/vesk_vpn/xray
# The stand-in core makes the tunnel device as the real one does, from the device node that a
# desktop's udev leaves open to all (the container's own node, made by systemd-nspawn).
inside chmod 666 /dev/net/tun
dropin=$'[Service]\nEnvironment=VESK_STANDIN_CORE_TUN=1\n'
# On the legacy cgroup hierarchy a container's systemd is not told when a unit's last process
# is gone: after a killed service it waits out the stop timeout (90 s) for the core, which
# died with it, before the restart. Shorten that wait there; a unified hierarchy needs none.
[ "$(inside stat -fc %T /sys/fs/cgroup)" = cgroup2fs ] || dropin+=$'TimeoutStopSec=2s\n'
inside mkdir -p /run/systemd/system/vesk_vpn_service.service.d
printf '%s' "$dropin" | inside tee /run/systemd/system/vesk_vpn_service.service.d/test.conf >/dev/null
inside systemctl daemon-reload
[ "$(inside systemctl is-enabled vesk_vpn_service.socket)" = enabled ] || fail "socket not enabled"
[ "$(inside systemctl is-active vesk_vpn_service.socket)" = active ] || fail "socket not listening"
[ "$(inside systemctl is-active vesk_vpn_service.service || true)" = inactive ] ||
  fail "the service runs before anyone asked"
socket=/run/vesk_vpn_service.sock
[ "$(inside stat -c '%a %U %G %F' "$socket")" = "666 root root socket" ] ||
  fail "socket: $(inside stat -c '%a %U %G %F' "$socket")"

inside useradd --no-create-home --groups vesk_vpn vskt-desk
inside useradd --no-create-home --groups vesk_vpn vskt-other
inside useradd --no-create-home vskt-stranger
# ask USER ACTION EXPECTED...: the service's answer to USER holds each EXPECTED member.
ask() {
  local user=$1 action=$2 answer
  shift 2
  answer=$(inside setpriv --reuid="$user" --regid="$user" --init-groups \
    /vesk-test/core_request "$socket" "$action") || fail "$user could not ask for $action: $answer"
  for expected in "$@"; do
    [[ "$answer" == *"$expected"* ]] || fail "$user $action: $answer lacks $expected"
  done
}
main_pid() { inside systemctl show -p MainPID --value vesk_vpn_service.service; }
core_pid() { inside pgrep -P "$(main_pid)" -x xray || true; }
status_of() { inside cat "/proc/$1/status"; }
field() { sed -n "s/^$1:[[:space:]]*//p" <<<"$2" | awk '{print $1}'; }

# A member of the group starts the core: it runs under its account with CAP_NET_ADMIN alone
# and makes its device through the unit's device policy.
ask vskt-desk start '"ok":true' '"running":true' '"ownedByCaller":true'
[ "$(inside systemctl is-active vesk_vpn_service.service)" = active ] || fail "service not active"
inside systemctl status --no-pager vesk_vpn_service.service || true
service=$(status_of "$(main_pid)")
[ "$(field Uid "$service")" = 0 ] || fail "service not root"
[ "$(field CapBnd "$service")" = 00000000000011e1 ] || fail "service bounding set $(field CapBnd "$service")"
[ "$(field NoNewPrivs "$service")" = 1 ] || fail "service may gain privileges"
core=$(core_pid)
[ -n "$core" ] || fail "no core under the service"
inside ip -o link show vesk-tun >/dev/null || fail "the core could not make its tunnel device"
core_status=$(status_of "$core")
account=$(inside id -u vesk_vpn_core)
[ "$(field Uid "$core_status")" = "$account" ] || fail "core uid $(field Uid "$core_status")"
[ "$(field Gid "$core_status")" = "$(inside id -g vesk_vpn_core)" ] || fail "core gid"
for set in CapInh CapPrm CapEff CapBnd CapAmb; do
  [ "$(field "$set" "$core_status")" = 0000000000001000 ] ||
    fail "core $set $(field "$set" "$core_status")"
done
[ "$(field NoNewPrivs "$core_status")" = 1 ] || fail "core may gain privileges"
config=/run/vesk_vpn_service/core/config.json
[ "$(inside stat -c '%a %U %G' "$config")" = "640 root vesk_vpn_core" ] || fail "core configuration's rights"
! inside setpriv --reuid=vskt-stranger --regid=vskt-stranger --init-groups cat "$config" >/dev/null 2>&1 ||
  fail "another user reads the core's configuration"

# Outside the group: refused. Another member: may not stop it, learns only that one runs.
ask vskt-stranger status '"ok":false' '"exitCode":13'
ask vskt-other stop '"ok":false' '"exitCode":14'
ask vskt-other status '"running":true' '"ownedByCaller":false'
[ "$(core_pid)" = "$core" ] || fail "the core did not survive the refused requests"
ask vskt-desk stop '"ok":true' '"running":false'
inside test ! -e "$config" || fail "configuration left after stop"

# A restart ends the core; so does a killed service, which systemd starts again.
ask vskt-desk start '"ok":true'
core=$(core_pid)
inside systemctl restart vesk_vpn_service.service
for _ in $(seq 100); do inside test -d "/proc/$core" || break; sleep 0.1; done
inside test ! -d "/proc/$core" || fail "the core outlived the restart"
ask vskt-desk status '"ok":true' '"running":false'
ask vskt-desk start '"ok":true'
core=$(core_pid) service_pid=$(main_pid)
inside kill -KILL "$service_pid"
for _ in $(seq 300); do
  now=$(main_pid)
  [ "$now" != 0 ] && [ "$now" != "$service_pid" ] && ! inside test -d "/proc/$core" && break
  sleep 0.1
done
inside test ! -d "/proc/$core" || fail "the core outlived the killed service"
[ "$(main_pid)" != "$service_pid" ] && [ "$(main_pid)" != 0 ] || fail "systemd did not restart the service"
ask vskt-desk status '"ok":true' '"running":false'
inside test ! -e "$config" || fail "configuration left after the killed service"

# Stopping the socket stops the service and removes the socket; starting it serves again.
ask vskt-desk start '"ok":true'
core=$(core_pid)
inside systemctl stop vesk_vpn_service.socket vesk_vpn_service.service
inside test ! -e "$socket" || fail "socket left after stop"
inside test ! -d "/proc/$core" || fail "the core outlived the stopped service"
inside systemctl start vesk_vpn_service.socket
ask vskt-desk status '"ok":true' '"running":false'
echo "service unit ok under systemd $(inside systemctl --version | head -1)"

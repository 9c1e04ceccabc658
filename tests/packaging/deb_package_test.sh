#!/usr/bin/env bash
# Builds the Debian package from the build folder with CPack and checks what it holds: the
# client, its library, the helper service, its systemd units and accounts, the desktop entry and icon;
# the units are sound for systemd, and lintian finds no error. With KEEP_AS it keeps the
# package there for the tests that install it.
#   deb_package_test.sh BUILD_DIR [KEEP_AS]
set -euo pipefail
build=$1 keep_as=${2:-}
[ -z "$keep_as" ] || rm -f "$keep_as"
work=$(mktemp -d "${TMPDIR:-/tmp}/vesk-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/vesk-vpn_*_amd64.deb 2>/dev/null || ls "$work"/vesk-vpn_*.deb)
[ -f "$deb" ] || fail "no package built"

dpkg-deb -x "$deb" "$work/root"
for file in usr/lib/vesk_vpn/vesk_vpn usr/lib/vesk_vpn/vesk_vpn_service \
            usr/lib/vesk_vpn/libvesk_app.so; do
  [ -x "$work/root/$file" ] || [ -f "$work/root/$file" ] || fail "missing $file"
done
[ -x "$work/root/usr/lib/vesk_vpn/vesk_vpn_service" ] || fail "service not executable"
[ "$(readlink "$work/root/usr/bin/vesk_vpn")" = "../lib/vesk_vpn/vesk_vpn" ] || fail "no vesk_vpn link in bin"
units=$work/root/usr/lib/systemd/system
for file in "$units/vesk_vpn_service.socket" "$units/vesk_vpn_service.service" \
            "$work/root/usr/share/applications/vesk_vpn.desktop" \
            "$work/root/usr/share/icons/hicolor/scalable/apps/vesk_vpn.svg" \
            "$work/root/usr/share/doc/vesk-vpn/copyright"; do
  [ -f "$file" ] || fail "missing ${file#"$work/root/"}"
done

# The unit starts the installed program, confined, on the socket the client uses.
grep -qx 'ExecStart=/usr/lib/vesk_vpn/vesk_vpn_service --allow-group vesk_vpn --core /usr/lib/vesk_vpn/xray --core-user vesk_vpn_core' \
  "$units/vesk_vpn_service.service" || fail "ExecStart"
grep -qx 'CapabilityBoundingSet=CAP_NET_ADMIN CAP_SETUID CAP_SETGID CAP_SETPCAP CAP_CHOWN CAP_KILL' \
  "$units/vesk_vpn_service.service" || fail "capabilities"
grep -qx 'DeviceAllow=/dev/net/tun rw' "$units/vesk_vpn_service.service" || fail "tunnel device"
grep -qx 'NoNewPrivileges=yes' "$units/vesk_vpn_service.service" || fail "NoNewPrivileges"
grep -qx 'ProtectSystem=strict' "$units/vesk_vpn_service.service" || fail "ProtectSystem"
grep -qx 'ProtectHome=yes' "$units/vesk_vpn_service.service" || fail "ProtectHome"
grep -qx 'ListenSequentialPacket=/run/vesk_vpn_service.sock' "$units/vesk_vpn_service.socket" || fail "socket path"
grep -qx 'Exec=vesk_vpn' "$work/root/usr/share/applications/vesk_vpn.desktop" || fail "desktop Exec"

# The tunnel core's account and the desktop users' group, made from sysusers.d at install.
sysusers=$work/root/usr/lib/sysusers.d/vesk_vpn.conf
[ -f "$sysusers" ] || fail "missing usr/lib/sysusers.d/vesk_vpn.conf"
grep -q '^u vesk_vpn_core ' "$sysusers" || fail "no account for the core"
grep -q '^g vesk_vpn ' "$sysusers" || fail "no group of desktop users"
mkdir "$work/sysroot"
systemd-sysusers --root "$work/sysroot" --dry-run - <"$sysusers" >"$work/sysusers.log" 2>&1 ||
  { cat "$work/sysusers.log"; fail "systemd-sysusers refuses the accounts"; }

# systemd's own check; the program is not installed here, which is all it may say.
verify=$(cd "$work/root" && systemd-analyze verify usr/lib/systemd/system/vesk_vpn_service.socket \
           usr/lib/systemd/system/vesk_vpn_service.service 2>&1 | grep -v 'is not executable' || true)
[ -z "$verify" ] || fail "systemd-analyze verify: $verify"
desktop-file-validate "$work/root/usr/share/applications/vesk_vpn.desktop" || fail "desktop entry"

# The maintainer scripts enable the socket; the package depends on what it loads at run time.
dpkg-deb -e "$deb" "$work/control"
grep -q 'enable vesk_vpn_service.socket' "$work/control/postinst" || fail "postinst does not enable the socket"
grep -q 'systemd-sysusers vesk_vpn.conf' "$work/control/postinst" || fail "postinst does not make the accounts"
grep -q '^Depends:.*libnl-route-3-200' "$work/control/control" || fail "Depends lacks libnl-route"
grep -q '^Depends:.*qml6-module-qtquick-controls' "$work/control/control" || fail "Depends lacks the QML modules"
grep -q '^Depends:.*libsecret-1-0' "$work/control/control" || fail "Depends lacks libsecret (the desktop keyring)"

lintian --allow-root --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
cat "$work/lintian.log"
if grep -q '^E: ' "$work/lintian.log"; then fail "lintian reports errors"; fi
[ -z "$keep_as" ] || cp "$deb" "$keep_as"
echo "package ok: $(basename "$deb")"

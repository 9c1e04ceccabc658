#!/usr/bin/env bash
# scripts/install-deps and scripts/build in a temporary copy, with stand-ins for dpkg-query,
# apt-get, sudo and cmake that record how they were called: nothing missing installs nothing,
# one missing installs that one; an unchanged build folder is not configured again, a new one
# or one configured with other parts is.
set -euo pipefail
source_tree=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/scripts" "$work/bin"
cp "$source_tree/scripts/install-deps" "$source_tree/scripts/build" "$work/tree/scripts/"
calls=$work/calls
export CALLS=$calls

# dpkg-query: every package installed but those named in $MISSING; one call per run counted.
cat >"$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
echo "dpkg-query" >>"$CALLS"
for name in "${@:3}"; do
  if [[ " ${MISSING:-} " == *" $name "* ]]; then echo "$name not-installed"; else echo "$name installed"; fi
done
STUB
cat >"$work/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "apt-get $*" >>"$CALLS"
STUB
cat >"$work/bin/sudo" <<'STUB'
#!/usr/bin/env bash
exec "$@"
STUB
cat >"$work/bin/cmake" <<'STUB'
#!/usr/bin/env bash
echo "cmake $*" >>"$CALLS"
[ "$1" = --build ] && echo "ninja: no work to do."
exit 0
STUB
chmod +x "$work/bin/"*
export PATH=$work/bin:$PATH

failures=0
check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    echo "FAIL $1: expected [$2], got [$3]"
    failures=$((failures + 1))
  else
    echo "ok   $1"
  fi
}

: >"$calls"
output=$(MISSING= "$work/tree/scripts/install-deps" --tests)
check "nothing missing: one package question, nothing installed, nothing said" \
  "dpkg-query|" "$(paste -sd'|' "$calls")|$output"

: >"$calls"
output=$(MISSING="ccache wine" "$work/tree/scripts/install-deps" --tests)
check "two missing: those two installed" \
  "apt-get install -y -qq --no-install-recommends ccache wine" "$(grep install "$calls")"
check "two missing: it says which and how many" \
  "install-deps: installing 2 packages: ccache wine" "$(head -1 <<<"$output")"

build=$work/tree/build
: >"$calls"
"$work/tree/scripts/build" --run >/dev/null
check "new build folder: configured" 1 "$(grep -c -- '^cmake -S' "$calls")"

mkdir -p "$build"
touch "$build/build.ninja"
echo "VESK_BUILD_TESTS:BOOL=OFF" >"$build/CMakeCache.txt"
: >"$calls"
"$work/tree/scripts/build" --run >/dev/null
check "unchanged build folder: only Ninja asked" \
  "cmake --build $build --parallel $(nproc) --target vesk_vpn vesk_backend vesk_vpn_service" \
  "$(paste -sd'|' "$calls")"

: >"$calls"
"$work/tree/scripts/build" >/dev/null
check "configured without the tests, built with them: configured again" 1 \
  "$(grep -c -- '^cmake -S' "$calls")"

[ "$failures" -eq 0 ]

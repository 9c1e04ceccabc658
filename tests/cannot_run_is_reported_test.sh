#!/usr/bin/env bash
# A test that cannot run on this machine shows up in CTest as skipped, not passed; where every test
# must run (VESK_TESTS_MUST_RUN=1, as scripts/test sets for root) it fails instead.
#   cannot_run_is_reported_test.sh CTEST PROBE MARKER
set -euo pipefail
ctest=$1 probe=$2 marker=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat >"$dir/CTestTestfile.cmake" <<CMAKE
add_test(probe "$probe")
set_tests_properties(probe PROPERTIES SKIP_REGULAR_EXPRESSION "$marker")
CMAKE

if ! out=$(VESK_TESTS_MUST_RUN=0 "$ctest" --test-dir "$dir" 2>&1); then
  echo "$out"
  echo "FAIL: a test that cannot run here failed the run"
  exit 1
fi
if ! grep -q "probe (Skipped)" <<<"$out"; then
  echo "$out"
  echo "FAIL: a test that cannot run here was not reported as skipped"
  exit 1
fi
if out=$(VESK_TESTS_MUST_RUN=1 "$ctest" --test-dir "$dir" 2>&1); then
  echo "$out"
  echo "FAIL: with VESK_TESTS_MUST_RUN=1 a test that cannot run still passed the run"
  exit 1
fi
echo "reported as skipped, and as failed where every test must run"

#!/usr/bin/env bash
# Builds the COM binding (hosts/com) and its tests for x86-64 Windows with
# mingw-w64, then runs zarnel_com_tests.exe under Wine, headless. Exits with
# the tests' status. Extra arguments go to the test program
# (e.g. --gtest_filter=VariantTranslation.*).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZARNEL_COM_BUILD_DIR:-$root/build/com-win64}

generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root/hosts/com" -B "$build" "${generator[@]}" \
    --toolchain "$root/hosts/com/tests/mingw-w64-x86_64-posix.cmake" -DZARNEL_COM_TESTS=ON
fi
cmake --build "$build" --target zarnel_com_tests --parallel "$(nproc)"

# shellcheck source=wine-env.sh
. "$root/scripts/wine-env.sh"
zarnel_wine_prefix
# A Wine session of these tests' own: one left by an earlier script may still
# be tied to a display that is gone.
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
# The conversion comparison is made in the en-US user locale, which Wine
# takes from these variables.
xml=$build/zarnel_com_tests.xml
run_tests() {
  rm -f "$xml"
  DISPLAY= LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 wine "$build/zarnel_com_tests.exe" \
    "--gtest_output=xml:Z:${xml//\//\\}" "$@"
}
# GoogleTest's own report says whether every test ran and passed.
all_passed() {
  [ -f "$xml" ] && grep -q '<testsuites tests="[1-9][0-9]*" failures="0" disabled="0" errors="0"' "$xml"
}
status=0
run_tests "$@" || status=$?
if [ "$status" -ne 0 ] && all_passed; then
  # Seen once in a while on the first Wine session after the smoke test: the
  # process reports status 2 although every test passed. A second run tells a
  # fault of ours (it fails again) from that.
  echo "test-com: exit status $status with every test passed; running the tests once more"
  status=0
  run_tests "$@" || status=$?
fi
exit "$status"

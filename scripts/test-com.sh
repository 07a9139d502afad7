#!/usr/bin/env bash
# Builds the COM binding's tests (automation/com/tests, with the stand-in
# servers' IDispatch adapter and its tests) for x86-64 Windows with the
# mingw-w64 -posix compilers, which GoogleTest needs, then runs
# zarnel_com_tests.exe under Wine, headless. Only that target is built.
# Exits with the tests' status. Extra arguments go to the test program
# (e.g. --gtest_filter=VariantTranslation.*).
set -euo pipefail
ZARNEL_ROOT=$(cd "$(dirname "$0")/.." && pwd)
build=${ZARNEL_COM_BUILD_DIR:-$ZARNEL_ROOT/build/com-win64}

# shellcheck source=lib/stages.sh
. "$ZARNEL_ROOT/scripts/lib/stages.sh"
echo "== COM binding: build (log: build/logs/com-build.log) and tests under Wine"
zarnel_build com-build "$build" --toolchain "$ZARNEL_ROOT/cmake/mingw-w64-x86_64-posix.cmake" -DZARNEL_COM_TESTS=ON \
  -- zarnel_com_tests

# shellcheck source=lib/wine-env.sh
. "$ZARNEL_ROOT/scripts/lib/wine-env.sh"
zarnel_wine_prefix
# A Wine session of these tests' own: one left by an earlier script may still
# be tied to a display that is gone.
zarnel_wine_stop
# The conversion comparison is made in the en-US user locale, which Wine
# takes from these variables; ZARNEL_WINE_LOCALE=zh_CN.UTF-8 makes it in the
# users' locale, with the answers that oleaut32 gives there.
locale=${ZARNEL_WINE_LOCALE:-en_US.UTF-8}
expect=en-US
if [ "$locale" = zh_CN.UTF-8 ]; then expect=zh-CN; fi
status=0
DISPLAY= LC_ALL=$locale LANG=$locale ZARNEL_EXPECT_LOCALE=$expect wine "$build/automation/com/zarnel_com_tests.exe" "$@" || status=$?
exit "$status"

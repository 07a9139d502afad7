#!/usr/bin/env bash
# The whole test suite, from a fresh Debian machine (as root): installs what
# it needs, then runs the native suite, the Windows builds with their smoke
# test and COM tests under Wine, the end-to-end scenarios and the packages.
# One headline per stage with the time it took; the package manager's and
# wineboot's output go to build/logs/ and are shown only when their stage
# fails. The first stage that fails ends the run with a non-zero status.
set -uo pipefail
ZARNEL_ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ZARNEL_ROOT" || exit 1
# shellcheck source=lib/stages.sh
. scripts/lib/stages.sh
# The 32-bit programs are the release target: install 32-bit Wine so that
# they run here too.
export ZARNEL_WINE32=${ZARNEL_WINE32:-1}

packages() { bash scripts/setup-native.sh && bash scripts/setup-windows.sh --packages; }
prefixes() {
  local prefix
  for prefix in build/wineprefix build/e2e-wineprefix; do
    WINEPREFIX=$ZARNEL_ROOT/$prefix bash -c '. scripts/lib/wine-env.sh && zarnel_wine_prefix' || return 1
  done
}
# The fast pass: every scenario again with the option on, to end as it does
# without it (scenario.h: the pass prefixes and "fast-pass skip").
scenarios_fast() {
  ZARNEL_E2E_OPTIONS=fast ZARNEL_E2E_WORK="$ZARNEL_ROOT/build/win64/e2e-work-fast" bash scripts/test-scenarios.sh
}
scenarios32() {
  ZARNEL_E2E_PROGRAMS="$ZARNEL_ROOT/build/win32/app/win32" ZARNEL_E2E_WORK="$ZARNEL_ROOT/build/win64/e2e-work-win32" \
    bash scripts/test-scenarios.sh --tag win32
}

zarnel_quiet_stage "installing packages" packages
zarnel_quiet_stage "making the Wine prefixes" prefixes
zarnel_stage "native tests" bash scripts/test-native.sh
zarnel_stage "fuzz targets, 25 s each, two at a time" bash scripts/fuzz.sh 25
zarnel_stage "Windows programs: build and smoke test under Wine" bash scripts/test-windows.sh
zarnel_stage "COM binding tests under Wine" bash scripts/test-com.sh
zarnel_stage "scenarios against the 64-bit programs" bash scripts/test-scenarios.sh
zarnel_stage "scenarios against the 64-bit programs, fast pass" scenarios_fast
zarnel_stage "COM tests and scenarios in the users' zh-CN locale" bash scripts/test-zh-cn.sh
if [ "$ZARNEL_WINE32" = 1 ]; then
  zarnel_stage "scenarios against the 32-bit programs (64-bit stand-in servers)" scenarios32
  zarnel_stage "packages: MSI install, installed programs, uninstall; zip" bash scripts/test-package.sh
fi
echo "== all stages passed"

#!/usr/bin/env bash
# The whole test suite, from a fresh Debian machine (as root): installs what
# it needs, then runs the native suite, the Windows builds with their smoke
# test and COM tests under Wine, and the end-to-end scenarios.
set -euo pipefail
cd "$(dirname "$0")/.."
# The 32-bit programs are the release target: install 32-bit Wine so that
# they run here too.
export ZARNEL_WINE32=${ZARNEL_WINE32:-1}
bash scripts/setup-native.sh
bash scripts/test-native.sh
bash scripts/setup-windows.sh
bash scripts/test-windows.sh
bash scripts/test-com.sh
bash scripts/test-scenarios.sh
if [ "$ZARNEL_WINE32" = 1 ]; then
  echo "== scenarios against the 32-bit programs (64-bit stand-in servers)"
  ZARNEL_E2E_PROGRAMS="$PWD/build/win32/app/win32" bash scripts/test-scenarios.sh \
    d2s-default-table s2d-default-table s2d-placement-worked-example s2d-placement-single-precision \
    d2s-attach-cad2000 s2d-existing-set bench-50x10 progress-cancel progress-row-32767
fi

#!/usr/bin/env bash
# The whole test suite, from a fresh Debian machine (as root): installs what
# it needs, then runs the native suite, the Windows builds with their smoke
# test and COM tests under Wine, and the end-to-end scenarios.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-native.sh
bash scripts/test-native.sh
bash scripts/setup-windows.sh
bash scripts/test-windows.sh
bash scripts/test-com.sh
bash scripts/test-scenarios.sh

#!/usr/bin/env bash
# Installs what the native build and its tests need (Debian, as root).
set -euo pipefail
ZARNEL_ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ZARNEL_ROOT" || exit 1
# shellcheck source=lib/packages.sh
. "$ZARNEL_ROOT/scripts/lib/packages.sh"
# clang and its runtime libraries (libFuzzer, the sanitizers) for the fuzz targets (scripts/fuzz.sh).
need=(g++ g++-multilib cmake make libgtest-dev libgmock-dev googletest libbenchmark-dev clang libclang-rt-dev)
zarnel_install_packages "${need[@]}"

#!/usr/bin/env bash
# The portable core: build and run the native suite, then again under
# AddressSanitizer and UndefinedBehaviorSanitizer (float-cast-overflow too),
# then a short benchmark run.
set -euo pipefail
ZARNEL_ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ZARNEL_ROOT" || exit 1
# shellcheck source=lib/stages.sh
. scripts/lib/stages.sh
jobs=${ZARNEL_JOBS:-$(nproc)}

echo "== native build and tests"
zarnel_build native-build build/native --preset native
ctest --test-dir build/native --output-on-failure -j"$jobs"

echo "== native tests under AddressSanitizer and UndefinedBehaviorSanitizer"
zarnel_build asan-build build/asan --preset native-asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure -j"$jobs"

echo "== native tests on 32-bit x86 (SSE arithmetic): the same single-precision results"
zarnel_build i686-build build/i686 -DCMAKE_TOOLCHAIN_FILE=cmake/linux-i686.cmake -DCMAKE_BUILD_TYPE=Release \
  -DZARNEL_GTEST_FROM_SOURCE=ON -DZARNEL_BENCH=OFF
ctest --test-dir build/i686 --output-on-failure -j"$jobs"

echo "== benchmark (short run)"
build/native/bench/zarnel_bench --benchmark_min_time=0.05

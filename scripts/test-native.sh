#!/usr/bin/env bash
# The portable core: build and run the native suite, then again under
# AddressSanitizer and UndefinedBehaviorSanitizer, then a short benchmark run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${ZARNEL_JOBS:-$(nproc)}
mkdir -p build/logs
# Configures and builds with the output in a log, shown only when it fails.
quietly() { # quietly <log name> <command...>
  local log=build/logs/$1.log
  shift
  "$@" >>"$log" 2>&1 || { tail -n 60 "$log"; echo "build failed (log: $log)"; return 1; }
}

echo "== native build and tests"
: >build/logs/native-build.log
quietly native-build cmake --preset native
quietly native-build cmake --build build/native -j"$jobs"
ctest --test-dir build/native --output-on-failure -j"$jobs"

echo "== native tests under AddressSanitizer and UndefinedBehaviorSanitizer"
: >build/logs/asan-build.log
quietly asan-build cmake --preset native-asan
quietly asan-build cmake --build build/asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure -j"$jobs"

echo "== native tests on 32-bit x86 (SSE arithmetic): the same single-precision results"
: >build/logs/i686-build.log
quietly i686-build cmake -S . -B build/i686 -DCMAKE_TOOLCHAIN_FILE=cmake/linux-i686.cmake -DCMAKE_BUILD_TYPE=Release \
  -DZARNEL_GTEST_FROM_SOURCE=ON -DZARNEL_BENCH=OFF
quietly i686-build cmake --build build/i686 -j"$jobs"
ctest --test-dir build/i686 --output-on-failure -j"$jobs"

echo "== benchmark (short run)"
build/native/bench/zarnel_bench --benchmark_min_time=0.05

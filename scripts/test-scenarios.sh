#!/usr/bin/env bash
# The end-to-end scenario suite: builds the x86-64 Windows programs, the
# stand-in host servers and the driver, then runs every scenario of
# e2e/scenarios against zarnel2004.exe and zarnel.exe under Wine, with one
# Xvfb display and one wineserver for the whole run.
#
#   bash scripts/test-scenarios.sh [scenario name ...]
#
# Environment: ZARNEL_E2E_BUILD (build dir, default build/e2e-win64),
# WINEPREFIX (default build/e2e-wineprefix, kept apart from the other Wine
# tests), ZARNEL_E2E_PIN=0 to leave the Wine processes unpinned (by default
# they share one CPU, which makes each cross-process call several times
# cheaper).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${ZARNEL_E2E_BUILD:-$root/build/e2e-win64}
export WINEPREFIX=${WINEPREFIX:-$root/build/e2e-wineprefix}
work=$build/e2e-work
# shellcheck source=wine-env.sh
. "$here/wine-env.sh"

# --- Build. Until the project's own CMakeLists.txt takes in e2e/, a small
# top-level of our own does.
if grep -q 'add_subdirectory(e2e)' "$root/CMakeLists.txt"; then
  source_dir=$root
else
  source_dir=$build/toplevel
  mkdir -p "$source_dir"
  cat >"$source_dir/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.20)
project(zarnel_e2e_toplevel LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
add_subdirectory($root main)
add_subdirectory($root/e2e e2e)
CMAKE
fi
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
# A build dir configured from the other top-level is configured afresh.
if [ -f "$build/CMakeCache.txt" ] &&
  ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$source_dir" "$build/CMakeCache.txt"; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$source_dir" -B "$build" "${generator[@]}" --toolchain "$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DZARNEL_COM_TESTS=OFF >"$build/e2e-configure.log" 2>&1 ||
    { tail -n 60 "$build/e2e-configure.log"; echo "0 passed, 1 failed"; exit 1; }
fi
if ! cmake --build "$build" --target zarnel2004 zarnel zarnel_standin_server zarnel_e2e_driver -j "$(nproc)" \
  >"$build/e2e-build.log" 2>&1; then
  tail -n 60 "$build/e2e-build.log"
  echo "0 passed, 1 failed"
  exit 1
fi
driver=$(find "$build" -name zarnel_e2e_driver.exe -print -quit)
program_dir=$(dirname "$(find "$build" -name zarnel2004.exe -print -quit)")

# --- Wine and a display.
pin=()
if [ "${ZARNEL_E2E_PIN:-1}" != 0 ] && command -v taskset >/dev/null; then pin=(taskset -c 0); fi
zarnel_wine_prefix
xvfb_pid=
cleanup() {
  wineserver -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  displayfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$displayfile" ] && break; sleep 0.1; done
  export DISPLAY=:$(cat "$displayfile")
  rm -f "$displayfile"
fi
"${pin[@]}" wineserver -p
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# --- The suite.
mkdir -p "$work"
passed=0
failed=0
failures=()
scenarios=()
if [ $# -gt 0 ]; then
  for n in "$@"; do scenarios+=("$root/e2e/scenarios/$n.scn"); done
else
  scenarios=("$root"/e2e/scenarios/*.scn)
fi
for scn in "${scenarios[@]}"; do
  for program in zarnel2004 zarnel; do
    set +e
    out=$("${pin[@]}" timeout 600 wine "$driver" "$(winpath "$scn")" "$program" "$(winpath "$program_dir")" \
      "$(winpath "$work")" 2>/dev/null)
    rc=$?
    set -e
    [ -n "$out" ] && printf '%s\n' "$out"
    if printf '%s' "$out" | grep -q '^SKIP '; then continue; fi
    if [ $rc -eq 0 ]; then
      passed=$((passed + 1))
    else
      [ -z "$out" ] && echo "FAIL $(basename "$scn" .scn) [$program] (driver exit code $rc)"
      failed=$((failed + 1))
      failures+=("$(basename "$scn" .scn) [$program]")
    fi
  done
done
if [ $failed -gt 0 ]; then
  echo "failed:"
  for f in "${failures[@]}"; do echo "  $f"; done
fi
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]

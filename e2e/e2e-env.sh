# Sourced by scripts/test-scenarios.sh and scripts/demo.sh: building the
# Windows programs with the stand-in servers and the driver, the Wine prefix,
# one Xvfb display and one wineserver. Not a program of its own.
#
# Needs ZARNEL_ROOT; sets ZARNEL_E2E_BUILD, ZARNEL_E2E_DRIVER,
# ZARNEL_E2E_PROGRAM_DIR (ZARNEL_E2E_PROGRAMS chooses it), WINEPREFIX (default build/e2e-wineprefix, kept apart
# from the other Wine tests) and DISPLAY.

ZARNEL_E2E_BUILD=${ZARNEL_E2E_BUILD:-$ZARNEL_ROOT/build/e2e-win64}
export WINEPREFIX=${WINEPREFIX:-$ZARNEL_ROOT/build/e2e-wineprefix}
# shellcheck source=../scripts/wine-env.sh
. "$ZARNEL_ROOT/scripts/wine-env.sh"

# Configures (once) and builds zarnel2004.exe, zarnel.exe, the stand-in
# server and the driver for x86-64.
zarnel_e2e_build() {
  local build=$ZARNEL_E2E_BUILD generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  mkdir -p "$build"
  if [ ! -f "$build/CMakeCache.txt" ]; then
    if ! cmake -S "$ZARNEL_ROOT" -B "$build" "${generator[@]}" --toolchain "$ZARNEL_ROOT/cmake/mingw-w64-x86_64.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DZARNEL_COM_TESTS=OFF >"$build/e2e-configure.log" 2>&1; then
      tail -n 60 "$build/e2e-configure.log"
      return 1
    fi
  fi
  if ! cmake --build "$build" --target zarnel2004 zarnel zarnel_standin_server zarnel_e2e_driver -j "${ZARNEL_JOBS:-$(nproc)}" \
    >"$build/e2e-build.log" 2>&1; then
    tail -n 60 "$build/e2e-build.log"
    return 1
  fi
  ZARNEL_E2E_DRIVER=$(find "$build" -name zarnel_e2e_driver.exe -print -quit)
  # ZARNEL_E2E_PROGRAMS: run other builds of the two programs (the 32-bit ones, say).
  ZARNEL_E2E_PROGRAM_DIR=${ZARNEL_E2E_PROGRAMS:-$(dirname "$(find "$build" -name zarnel2004.exe -print -quit)")}
}

# The Wine processes of a run share one CPU unless ZARNEL_E2E_PIN=0: each
# cross-process call is then several times cheaper. ZARNEL_E2E_CPU picks the
# CPU (runs side by side on one machine each take their own), ZARNEL_JOBS the
# build's parallelism.
zarnel_e2e_pin=()
if [ "${ZARNEL_E2E_PIN:-1}" != 0 ] && command -v taskset >/dev/null; then zarnel_e2e_pin=(taskset -c "${ZARNEL_E2E_CPU:-0}"); fi

# Makes the prefix, starts an Xvfb display when there is none and one
# wineserver for the whole run; zarnel_e2e_stop ends what was started here.
zarnel_e2e_xvfb_pid=
zarnel_e2e_start() {
  zarnel_wine_prefix
  if [ -z "${DISPLAY:-}" ]; then
    local displayfile
    displayfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
    zarnel_e2e_xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$displayfile" ] && break; sleep 0.1; done
    DISPLAY=:$(cat "$displayfile")
    export DISPLAY
    rm -f "$displayfile"
  fi
  zarnel_e2e_fresh_server
}

# Ends the prefix's wineserver and starts a persistent one for what follows
# (a wineserver still running would refuse it with status 2).
zarnel_e2e_fresh_server() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  "${zarnel_e2e_pin[@]}" wineserver -p
}

zarnel_e2e_stop() {
  wineserver -k 2>/dev/null || true
  if [ -n "$zarnel_e2e_xvfb_pid" ]; then kill "$zarnel_e2e_xvfb_pid" 2>/dev/null || true; fi
}

# A Linux path as Wine's drive Z: sees it.
zarnel_e2e_winpath() { printf 'Z:%s' "${1//\//\\}"; }

# Runs one scenario: zarnel_e2e_run <scenario file> <program> <work dir> [--shots <dir>]
# The error output of the driver and of the servers it starts goes to
# <work dir>/<scenario>.<program>.stderr (zarnel_e2e_stderr names it).
zarnel_e2e_stderr() { printf '%s/%s.%s.stderr' "$3" "$(basename "$1" .scn)" "$2"; }
zarnel_e2e_run() {
  local scn=$1 program=$2 work=$3
  shift 3
  local extra=()
  if [ $# -ge 2 ] && [ "$1" = --shots ]; then extra=(--shots "$(zarnel_e2e_winpath "$2")"); fi
  "${zarnel_e2e_pin[@]}" timeout 600 wine "$ZARNEL_E2E_DRIVER" "$(zarnel_e2e_winpath "$scn")" "$program" \
    "$(zarnel_e2e_winpath "$ZARNEL_E2E_PROGRAM_DIR")" "$(zarnel_e2e_winpath "$work")" "${extra[@]}" 2>"$(zarnel_e2e_stderr "$scn" "$program" "$work")"
}

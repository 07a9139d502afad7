# Sourced by scripts/test-scenarios.sh, scripts/demo.sh and
# scripts/test-package.sh: building the Windows programs with the stand-in
# servers and the driver, the scenarios' Wine prefix, a Wine session (one
# Xvfb display, one wineserver) and one scenario run. Not a program of its own.
#
# Needs ZARNEL_ROOT; sets ZARNEL_E2E_BUILD, ZARNEL_E2E_DRIVER,
# ZARNEL_E2E_PROGRAM_DIR (ZARNEL_E2E_PROGRAMS chooses it), WINEPREFIX (default
# build/e2e-wineprefix, kept apart from the other Wine tests) and DISPLAY.

# The 64-bit programs of the smoke test's tree: built once for both.
ZARNEL_E2E_BUILD=${ZARNEL_E2E_BUILD:-$ZARNEL_ROOT/build/win64}
export WINEPREFIX=${WINEPREFIX:-$ZARNEL_ROOT/build/e2e-wineprefix}
# shellcheck source=wine-env.sh
. "$ZARNEL_ROOT/scripts/lib/wine-env.sh"
# shellcheck source=stages.sh
. "$ZARNEL_ROOT/scripts/lib/stages.sh"

# Configures and builds zarnel2004.exe, zarnel.exe, the stand-in server and
# the driver for x86-64 (in the smoke test's tree, with its preset).
zarnel_e2e_build() {
  local build=$ZARNEL_E2E_BUILD configure=(--preset win64)
  if [ "$build" != "$ZARNEL_ROOT/build/win64" ]; then
    configure=(--toolchain "$ZARNEL_ROOT/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release)
  fi
  zarnel_build e2e-build "$build" "${configure[@]}" -- zarnel2004 zarnel zarnel_standin_server zarnel_e2e_driver ||
    return 1
  ZARNEL_E2E_DRIVER=$(find "$build" -name zarnel_e2e_driver.exe -print -quit)
  # ZARNEL_E2E_PROGRAMS: run other builds of the two programs (the 32-bit ones, say).
  ZARNEL_E2E_PROGRAM_DIR=${ZARNEL_E2E_PROGRAMS:-$(dirname "$(find "$build" -name zarnel2004.exe -print -quit)")}
}

# The scenarios' prefix: the project's prefix, with Wine's X11 driver told
# that no window manager runs (Managed=N), which is so under a bare Xvfb.
# A managed window that is hidden or destroyed makes Wine wait 2 s for a
# window manager to withdraw it ("wait_for_withdrawn_state ... wait timed
# out"): the main window hidden at each transfer, every message box, the
# program's and the CAD window's end, each cost 2 s of waiting on nothing.
# What the programs do and what the driver sees of the windows (z-order,
# topmost, owner, foreground, visibility) is the same; Wine then draws the
# windows' title bars itself. ZARNEL_E2E_MANAGED=Y keeps them managed, as the
# demo does for its pictures (no title bars: Wine here lacks the glyphs of
# the caption buttons).
zarnel_e2e_prefix() {
  local managed=${ZARNEL_E2E_MANAGED:-N} stamp=$WINEPREFIX/zarnel-e2e-managed
  zarnel_wine_prefix || return 1
  if [ "$(cat "$stamp" 2>/dev/null)" != "$managed" ]; then
    if ! DISPLAY= zarnel_wine_reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d "$managed" /f \
      >/dev/null 2>&1; then
      echo "e2e: Wine's X11 driver could not be told Managed=$managed in $WINEPREFIX" >&2
      return 1
    fi
    echo "$managed" >"$stamp"
    wineserver -w || true
  fi
}

# A prefix of a shard's own, copied from the suite's in well under a second:
# Wine never writes its libraries, programs and code page tables (the .dll,
# .exe, .drv and .nls files, nearly all of the prefix's 1.3 GB), so those are
# hard links; the registry and every other file is a copy of its own.
zarnel_e2e_copy_prefix() { # zarnel_e2e_copy_prefix <from> <to>
  rm -rf "$2"
  mkdir -p "$(dirname "$2")"
  cp -al "$1" "$2" || return 1
  (cd "$1" && find . -type f ! \( -name '*.dll' -o -name '*.exe' -o -name '*.drv' -o -name '*.nls' \) -print0 |
    xargs -0 -r cp -p --parents --remove-destination -t "$2")
}

# The CPUs this script may use (it may be held to some of them, by taskset
# say), one number a line.
zarnel_e2e_cpus() {
  local list part
  list=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)
  for part in ${list//,/ }; do
    if [[ $part == *-* ]]; then seq "${part%-*}" "${part#*-}"; else echo "$part"; fi
  done
}

# The Wine processes of a run share one CPU unless ZARNEL_E2E_PIN=0: each
# cross-process call is then several times cheaper. ZARNEL_E2E_CPU picks the
# CPU (each shard of a run takes its own; default the first this script may
# use), ZARNEL_JOBS the build's parallelism.
zarnel_e2e_set_pin() {
  zarnel_e2e_pin=()
  if [ "${ZARNEL_E2E_PIN:-1}" != 0 ] && command -v taskset >/dev/null; then
    zarnel_e2e_pin=(taskset -c "${ZARNEL_E2E_CPU:-$(zarnel_e2e_cpus | head -n 1)}")
  fi
}
zarnel_e2e_set_pin

# Makes the prefix, starts an Xvfb display when there is none and one
# wineserver for the whole run; zarnel_e2e_stop ends what was started here.
zarnel_e2e_xvfb_pid=
zarnel_e2e_start() {
  zarnel_e2e_prefix || return 1
  if [ -z "${DISPLAY:-}" ]; then
    if ! zarnel_xvfb_start; then
      echo "e2e: Xvfb did not start" >&2
      return 1
    fi
    zarnel_e2e_xvfb_pid=$zarnel_xvfb_pid
  fi
  zarnel_e2e_fresh_server
}

# Ends the prefix's wineserver and starts a persistent one for what follows
# (a wineserver still running would refuse it with status 2).
zarnel_e2e_fresh_server() {
  zarnel_wine_stop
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

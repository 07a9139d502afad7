#!/usr/bin/env bash
# Smoke test of the Windows programs. Builds zarnel2004.exe and zarnel.exe for
# x86-64 (build/win64) and 32-bit x86 (build/win32) with mingw-w64, checks the
# files, then runs each program under Wine on a private Xvfb display, where
# zarnel_window_check.exe looks at it from outside: window, controls, fonts,
# focus and Tab order, the options menu (its items, their check marks and
# stored values, Alt+O), version information, icon and manifest, the message
# box of a CAD attach that fails, and the ways the program ends. Screenshots
# go to build/win64/screenshot-*.png (screenshot-<program>-options*.png: the
# options menu open).
#
# Prints one PASS or FAIL line per check and ends with "N passed, M failed";
# exits non-zero on any failure. Run scripts/setup-windows.sh first.
#
# The 32-bit programs are always built and checked as files; they run only
# where 32-bit Wine is installed (setup-windows.sh with ZARNEL_WINE32=1), and
# with ZARNEL_WINE32=1 set here too their not running is a failure.
# ZARNEL_SMOKE_DPI (default 144) is a second resolution at which the x86-64
# zarnel2004.exe is inspected again; set it empty to skip that run.
set -uo pipefail
ZARNEL_ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ZARNEL_ROOT" || exit 1
mkdir -p build

# shellcheck source=lib/wine-env.sh
. "$ZARNEL_ROOT/scripts/lib/wine-env.sh"

programs=(zarnel2004 zarnel)
smoke_dpi=${ZARNEL_SMOKE_DPI-144}
checker_timeout=120 # seconds for one run of the checker
end_timeout=20      # seconds for a program's Unix process to go once its window is gone

# shellcheck source=lib/checks.sh
. "$ZARNEL_ROOT/scripts/lib/checks.sh"
# shellcheck source=lib/stages.sh
. "$ZARNEL_ROOT/scripts/lib/stages.sh"

# ---------------------------------------------------------------------------
# Build

build() { # build <preset>
  local preset=$1
  if zarnel_build "$preset-build" "build/$preset" --preset "$preset" -- "${programs[@]}" zarnel_window_check; then
    pass "$preset: configure and build"
  else
    fail "$preset: configure and build (log: build/logs/$preset-build.log)"
    return 1
  fi
}

# Windows system libraries that the programs may import; nothing of the
# compiler's own runtime (libstdc++, libgcc, winpthread) may be among them.
system_dlls=" advapi32.dll comctl32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll shell32.dll user32.dll version.dll "

only_system_dlls() { # only_system_dlls <objdump> <exe>
  local dll ok=0
  while read -r dll; do
    dll=${dll,,}
    if [[ $system_dlls != *" $dll "* ]]; then
      echo "  imports $dll"
      ok=1
    fi
  done < <("$1" -p "$2" | sed -n 's/^[[:space:]]*DLL Name: //p')
  return $ok
}

check_files() { # check_files <preset> <build dir> <objdump> <pe format>
  local preset=$1 dir=$2 objdump=$3 format=$4 name exe
  for name in "${programs[@]}"; do
    exe=$dir/app/win32/$name.exe
    if [ ! -f "$exe" ]; then
      fail "$preset $name: $name.exe built"
      continue
    fi
    pass "$preset $name: $name.exe built"
    check "$preset $name: $format executable" grep -q "file format $format" <("$objdump" -f "$exe")
    check "$preset $name: windowed subsystem" grep -q 'Subsystem.*(Windows GUI)' <("$objdump" -p "$exe")
    check "$preset $name: needs no DLL beyond Windows itself" only_system_dlls "$objdump" "$exe"
  done
}

# ---------------------------------------------------------------------------
# Running under Wine

xvfb_pid=
app_pids=()
dpi_to_restore=

cleanup() {
  local pid
  for pid in "${app_pids[@]}"; do
    kill "$pid" 2>/dev/null
  done
  if [ -n "$dpi_to_restore" ]; then zarnel_wine_set_dpi "$dpi_to_restore"; fi
  if [ -n "$xvfb_pid" ]; then
    # Let the prefix's Wine session end before its display goes; end it if it
    # does not, so that no Wine process outlives its display.
    timeout 30 wineserver -w 2>/dev/null || wineserver -k 2>/dev/null
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
}
trap cleanup EXIT

start_display() {
  mkdir -p "$ZARNEL_ROOT/build/logs"
  if zarnel_xvfb_start "$ZARNEL_ROOT/build/logs/smoke-xvfb.log"; then
    xvfb_pid=$zarnel_xvfb_pid
    pass "Xvfb display $DISPLAY up"
  else
    fail "Xvfb display up (log: build/logs/smoke-xvfb.log)"
    return 1
  fi
}

running() { # running <pid>: alive and not a zombie
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [[ $stat != Z* && $stat != X* ]]
}

app_pid=
start_program() { # start_program <exe> <log>
  wine "$1" </dev/null >"$2" 2>&1 &
  app_pid=$!
  app_pids+=("$app_pid")
}

# Passes when the program's Unix process has gone within the bound.
wait_gone() { # wait_gone <pid> <check name>
  local deadline=$((SECONDS + end_timeout))
  while running "$1" && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
  if running "$1"; then
    fail "$2"
    kill "$1" 2>/dev/null
  else
    pass "$2"
  fi
  wait "$1" 2>/dev/null
}

window_rect=
# Runs the checker and counts its PASS and FAIL lines under the given label.
run_checker() { # run_checker <label> <checker exe> <arguments...>
  local label=$1 exe=$2 status line out
  shift 2
  out=$(mktemp)
  timeout "$checker_timeout" wine "$exe" "$@" </dev/null >"$out" 2>/dev/null
  status=$?
  window_rect=
  local before=$failed
  while IFS= read -r line; do
    line=${line%$'\r'}
    case $line in
      PASS\ *) pass "$label ${line#PASS }" ;;
      FAIL\ *) fail "$label ${line#FAIL }" ;;
      WINDOW\ *) window_rect=${line#WINDOW } ;;
      *) echo "     $line" ;;
    esac
  done <"$out"
  rm -f "$out"
  if [ $status -ne 0 ] && [ $failed -eq $before ]; then
    fail "$label checker '$*' ended with status $status"
  fi
}

screenshot() { # screenshot <label> <file>: of the rectangle the checker last reported
  local x y w h colours
  read -r x y w h <<<"$window_rect"
  if [ -z "$h" ]; then
    fail "$1 screenshot $2 (no window rectangle)"
    return
  fi
  rm -f "$2"
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$2" 2>/dev/null
  colours=$(/usr/bin/convert "$2" -format '%k' info: 2>/dev/null)
  if [ -s "$2" ] && [ "${colours:-0}" -gt 16 ]; then
    pass "$1 screenshot $2 ($colours colours)"
  else
    fail "$1 screenshot $2 (${colours:-no} colours)"
  fi
}

run_program() { # run_program <preset> <build dir> <program> [<screenshot suffix>]
  local preset=$1 dir=$2 name=$3 suffix=${4-}
  local exe=$dir/app/win32/$name.exe checker=$dir/e2e/checker/zarnel_window_check.exe
  local log=$dir/wine-$name.log

  # Looks, the options menu open (its MTEXT item stored on), its items'
  # clicks, then the exit button.
  start_program "$exe" "$log"
  run_checker "$preset" "$checker" inspect "$name"
  screenshot "$preset $name:" "$dir/screenshot-$name$suffix.png"
  run_checker "$preset" "$checker" options-menu "$name"
  screenshot "$preset $name:" "$dir/screenshot-$name-options$suffix.png"
  run_checker "$preset" "$checker" option-clicks "$name"
  run_checker "$preset $name:" "$checker" exit-button
  wait_gone "$app_pid" "$preset $name: the process is gone after the exit button"
  [ -n "$suffix" ] && return

  # Closing the window.
  start_program "$exe" "$log"
  run_checker "$preset $name:" "$checker" close
  wait_gone "$app_pid" "$preset $name: the process is gone after closing the window"

  # A transfer with no CAD application running: its message, then the end.
  start_program "$exe" "$log"
  run_checker "$preset" "$checker" no-cad "$name"
  screenshot "$preset $name:" "$dir/screenshot-$name-message.png"
  run_checker "$preset" "$checker" dismiss "$name"
  wait_gone "$app_pid" "$preset $name: the process is gone after the message"
}

# ---------------------------------------------------------------------------

build win64
win64_built=$?
build win32
check_files win64 build/win64 x86_64-w64-mingw32-objdump pei-x86-64
check_files win32 build/win32 i686-w64-mingw32-objdump pei-i386
check "win32: single-precision math in SSE registers (-msse2 -mfpmath=sse)" \
  grep -q -- '-msse2 -mfpmath=sse' build/win32/compile_commands.json

prefix_ready=1
if [ $win64_built -eq 0 ]; then
  if zarnel_wine_prefix; then pass "Wine prefix $WINEPREFIX ready"; prefix_ready=0; else fail "Wine prefix $WINEPREFIX ready"; fi
fi
if [ $prefix_ready -eq 0 ] && start_display; then
  # A Wine session of this display's own.
  timeout 60 wineserver -w 2>/dev/null
  for name in "${programs[@]}"; do run_program win64 build/win64 "$name"; done

  if [ -n "$smoke_dpi" ]; then
    dpi_to_restore=$(zarnel_wine_dpi)
    zarnel_wine_set_dpi "$smoke_dpi"
    run_program "win64@${smoke_dpi}dpi" build/win64 zarnel2004 "-${smoke_dpi}dpi"
    zarnel_wine_set_dpi "$dpi_to_restore"
    dpi_to_restore=
  fi

  if zarnel_wine_has_32bit; then
    for name in "${programs[@]}"; do
      [ -f "build/win32/app/win32/$name.exe" ] && run_program win32 build/win32 "$name"
    done
  elif [ "${ZARNEL_WINE32:-0}" = 1 ]; then
    fail "win32: 32-bit Wine asked for (ZARNEL_WINE32=1) but not usable with $WINEPREFIX"
  else
    echo "NOTE win32: 32-bit Wine is not installed here (setup-windows.sh with ZARNEL_WINE32=1); the 32-bit programs were built and checked as files only"
  fi
fi

checks_summary

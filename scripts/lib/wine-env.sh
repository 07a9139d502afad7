# Sourced by the Windows scripts: where the project's Wine prefix lives and how
# it is made. Not a program of its own.
ZARNEL_ROOT=${ZARNEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
export WINEPREFIX=${WINEPREFIX:-$ZARNEL_ROOT/build/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

# Bumped whenever zarnel_wine_fonts changes, so that older prefixes get it.
ZARNEL_WINE_FONTS_STAMP=zarnel-fonts-2
ZARNEL_WINE32_STAMP=zarnel-made-with-wine32

# Writes a registry value for 64-bit programs and, where wine32 is installed,
# for 32-bit ones too (plain `wine reg` then writes the 32-bit view). The
# locale makes Wine read the Chinese value names as UTF-8.
zarnel_wine_reg() {
  if [ -x /usr/lib/wine/wine64 ]; then
    LC_ALL=C.UTF-8 /usr/lib/wine/wine64 reg "$@"
  fi
  if [ ! -x /usr/lib/wine/wine64 ] || zarnel_wine32_installed; then
    LC_ALL=C.UTF-8 wine reg "$@"
  fi
}

# The prefix's screen resolution in dots per inch (96 when none is set).
zarnel_wine_dpi() {
  local value
  value=$(zarnel_wine_reg query 'HKCC\Software\Fonts' /v LogPixels 2>/dev/null | tr -d '\r' |
    sed -n 's/.*REG_DWORD[[:space:]]*0x\([0-9a-fA-F]*\).*/\1/p' | head -n 1)
  if [ -n "$value" ]; then echo $((16#$value)); else echo 96; fi
}

# Sets it; it takes effect in the next Wine session.
zarnel_wine_set_dpi() {
  timeout 60 wineserver -w 2>/dev/null || true
  DISPLAY= zarnel_wine_reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  timeout 60 wineserver -w 2>/dev/null || true
}

# Fonts for the Chinese texts. The default UI font and message boxes fall back
# to WenQuanYi Micro Hei; the faces that the main window names are replaced by
# installed fonts of close metrics: the Song and Hei faces by WenQuanYi Micro
# Hei, and the Kai face by AR PL UMing, whose 16-pixel lines match the Windows
# face, so the four-line label keeps all four lines in its area.
zarnel_wine_fonts() {
  zarnel_wine_reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v Tahoma \
    /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f >/dev/null 2>&1
  local face
  for face in 黑体 宋体 华文细黑; do
    zarnel_wine_reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ /d 'WenQuanYi Micro Hei' /f \
      >/dev/null 2>&1
  done
  zarnel_wine_reg add 'HKCU\Software\Wine\Fonts\Replacements' /v '楷体_GB2312' /t REG_SZ /d 'AR PL UMing CN' /f \
    >/dev/null 2>&1
}

# Ends the prefix's Wine session and waits until it has gone.
zarnel_wine_stop() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
}

# Starts an Xvfb display of its own choosing (1024x768, 24 bits), exports
# DISPLAY and sets zarnel_xvfb_pid; zarnel_xvfb_start [<log file>].
zarnel_xvfb_pid=
zarnel_xvfb_start() {
  local displayfile log=${1:-/dev/null}
  displayfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$displayfile" >"$log" 2>&1 &
  zarnel_xvfb_pid=$!
  for _ in $(seq 150); do [ -s "$displayfile" ] && break; sleep 0.1; done
  if [ ! -s "$displayfile" ]; then
    rm -f "$displayfile"
    return 1
  fi
  DISPLAY=:$(cat "$displayfile")
  export DISPLAY
  rm -f "$displayfile"
}

zarnel_wine32_installed() {
  dpkg -s wine32:i386 >/dev/null 2>&1
}

# Makes the prefix once, and brings an existing one up to date. A prefix made
# before 32-bit Wine was installed stops working once it is (kernel32.dll no
# longer loads), and one that wineboot left unfinished never worked: such a
# prefix is made anew.
zarnel_wine_prefix() {
  local stale=
  if [ -f "$WINEPREFIX/system.reg" ]; then
    if zarnel_wine32_installed && [ ! -f "$WINEPREFIX/$ZARNEL_WINE32_STAMP" ]; then
      stale="was made without 32-bit Wine"
    elif ! zarnel_wine_prefix_whole; then
      stale="lacks Wine's own libraries (an interrupted wineboot)"
    fi
  fi
  if [ -n "$stale" ]; then
    echo "wine-env: $WINEPREFIX $stale; making it anew" >&2
    zarnel_wine_stop
    rm -rf "$WINEPREFIX"
  fi
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    # Now and then (seen on a machine held to two CPUs) wineboot gives up
    # early and leaves a prefix without Wine's libraries; once more, afresh.
    local attempt log
    log=$(mktemp)
    for attempt in 1 2; do
      mkdir -p "$WINEPREFIX"
      DISPLAY= wineboot --init >"$log" 2>&1 || true
      wineserver -w || true
      zarnel_wine_prefix_whole && break
      echo "wine-env: wineboot left $WINEPREFIX without Wine's libraries (try $attempt); it said:" >&2
      tail -n 20 "$log" >&2
      wineserver -k >/dev/null 2>&1 || true
      rm -rf "$WINEPREFIX"
    done
    rm -f "$log"
    [ -f "$WINEPREFIX/system.reg" ] || return 1
    if zarnel_wine32_installed; then touch "$WINEPREFIX/$ZARNEL_WINE32_STAMP"; fi
  fi
  # Registry values take effect at once in every Wine process started afterwards.
  if [ ! -f "$WINEPREFIX/$ZARNEL_WINE_FONTS_STAMP" ]; then
    DISPLAY= zarnel_wine_fonts
    touch "$WINEPREFIX/$ZARNEL_WINE_FONTS_STAMP"
    # The registry writes leave a server lingering for a few seconds; callers
    # that start a persistent one of their own need it gone.
    wineserver -w || true
  fi
}

# Whether wineboot put Wine's own libraries into the prefix (both halves
# where 32-bit Wine is installed).
zarnel_wine_prefix_whole() {
  [ -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" ] || return 1
  if zarnel_wine32_installed && [ -x /usr/lib/wine/wine64 ]; then
    [ -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ] || return 1
  fi
}

# Whether this machine runs 32-bit Windows programs, and the prefix can.
zarnel_wine_has_32bit() {
  zarnel_wine32_installed && [ -f "$WINEPREFIX/$ZARNEL_WINE32_STAMP" ]
}

#!/usr/bin/env bash
# Pictures of the Chinese setup.exe's pages at 96 dpi, to look at: runs
# dist/zarnel-<version>-setup.exe (scripts/package.sh makes it) as a user
# would, under Xvfb in a copy of the scenarios' Wine prefix, goes through
# every page with the keyboard (xdotool) and saves each to build/setup-pages/.
# Wine runs in the users' locale, Simplified Chinese, so that what Windows
# itself shows (the message boxes' buttons, the folder browser) is Chinese
# as well:
#
#   01-welcome 02-cancel-question 03-components 04-directory 05-start-menu
#   06-installing 07-finish, then the installed program's window
#   11-zarnel2004-window and its options menu 12-zarnel2004-options (the
#   user guide's pictures), then the uninstaller's 08-uninstall-confirm
#   09-uninstalling 10-uninstall-finish
#
# On the components page both desktop shortcuts are chosen, so that the
# uninstaller has them to remove too; the finish page's "open the guide" box
# is cleared before closing. Prints what the install made and what the
# uninstall left. The copy of the prefix is removed at the end. Not run by
# the suite. Needs xdotool and ImageMagick (scripts/setup-windows.sh).
set -uo pipefail
ZARNEL_ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ZARNEL_ROOT" || exit 1
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
  echo "setup-pages: the zh_CN.UTF-8 locale is not generated (scripts/setup-windows.sh does it)" >&2
  exit 1
fi
# shellcheck source=lib/e2e-env.sh
. "$ZARNEL_ROOT/scripts/lib/e2e-env.sh"

version=$(tr -d '[:space:]' <build/win32/zarnel-version.txt 2>/dev/null)
setup=$ZARNEL_ROOT/dist/zarnel-$version-setup.exe
if [ -z "$version" ] || [ ! -f "$setup" ]; then
  echo "setup-pages: no dist/zarnel-<version>-setup.exe; run scripts/package.sh first" >&2
  exit 1
fi
product=Korvat表格输入输出工具
out=$ZARNEL_ROOT/build/setup-pages
log=$ZARNEL_ROOT/build/logs/setup-pages.log
mkdir -p build/logs
: >"$log"
rm -rf "$out"
mkdir -p "$out"

# The scenarios' prefix first (made or brought up to date), then a copy of
# it of this script's own, at 96 dpi.
zarnel_e2e_prefix || exit 1
export WINEPREFIX=$out/prefix
zarnel_e2e_copy_prefix "$ZARNEL_ROOT/build/e2e-wineprefix" "$WINEPREFIX" || exit 1
zarnel_wine_set_dpi 96
# Wine draws the caption buttons with its own Marlett font, which it does not
# find where Debian puts it (fonts-wine): without it they show as "0 1 r".
cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null ||
  echo "setup-pages: no /usr/share/wine/fonts/marlett.ttf; the caption buttons show as letters" >&2
cleanup() {
  zarnel_e2e_stop
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
unset DISPLAY
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
zarnel_e2e_start || exit 1
drive=$WINEPREFIX/drive_c
installed=$drive/Program\ Files\ \(x86\)/$product

# A top-level window whose title is given, once it is mapped (not the one
# named after the title, when given).
window_of() { # window_of <title> [<not this window>]
  local deadline=$((SECONDS + 20)) id
  while [ $SECONDS -lt $deadline ]; do
    id=$(xdotool search --onlyvisible --name "^$1 *\$" 2>/dev/null | grep -vx "${2:-none}" | tail -n 1)
    if [ -n "$id" ]; then
      echo "$id"
      return
    fi
    sleep 0.2
  done
  echo "setup-pages: no window \"$1\"; the windows shown:" >&2
  xdotool search --onlyvisible --name . 2>/dev/null | while read -r id; do
    echo "  $(xdotool getwindowname "$id" 2>/dev/null)" >&2
  done
  return 1
}
# The screen as it is, cut to the window.
shot() { # shot <window> <name>
  local x y w h
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  x=$X y=$Y w=$WIDTH h=$HEIGHT
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$out/$2.png"
  echo "setup-pages: $out/$2.png (${w}x${h})"
}
# The screen as it is, cut to a window and a menu it opened (none: the window alone).
shot_with() { # shot_with <window> <menu> <name>
  local x y w h right bottom
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  x=$X y=$Y right=$((X + WIDTH)) bottom=$((Y + HEIGHT))
  if [ -n "$2" ]; then
    eval "$(xdotool getwindowgeometry --shell "$2" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    [ "$X" -lt "$x" ] && x=$X
    [ "$Y" -lt "$y" ] && y=$Y
    [ $((X + WIDTH)) -gt "$right" ] && right=$((X + WIDTH))
    [ $((Y + HEIGHT)) -gt "$bottom" ] && bottom=$((Y + HEIGHT))
  fi
  w=$((right - x)) h=$((bottom - y))
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$out/$3.png"
  echo "setup-pages: $out/$3.png (${w}x${h})"
}
gone() { # gone <window>: waits until it is no longer mapped
  local deadline=$((SECONDS + 60))
  while xdotool search --onlyvisible --name "^$product " 2>/dev/null | grep -qx "$1" && [ $SECONDS -lt $deadline ]; do
    sleep 0.2
  done
}
key() { # key <window> <keys...>
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1" >/dev/null 2>&1
  xdotool key --delay 100 "${@:2}"
  sleep 1
}

found() { # found <what>: the product's files and shortcuts in drive C:
  echo "setup-pages: $1:"
  (cd "$drive" && find . \( -path "*$product*" -o -name '表格输入输出工具*.lnk' \) -print | LC_ALL=C sort | sed 's/^/  /')
}

wine "$setup" >>"$log" 2>&1 &
win=$(window_of "$product 安装") || { echo "setup-pages: setup.exe's window did not come" >&2; exit 1; }
shot "$win" 01-welcome
key "$win" Escape
question=$(window_of "$product 安装" "$win")
shot "$question" 02-cancel-question
# 否: stay.
key "$question" n
key "$win" Return
shot "$win" 03-components
# Both desktop shortcuts: the group below the programs.
key "$win" Down space
shot "$win" 03-components-desktop
key "$win" Return
shot "$win" 04-directory
key "$win" Return
shot "$win" 05-start-menu
key "$win" Return
for _ in $(seq 60); do [ -f "$installed/uninst.exe" ] && break; sleep 0.5; done
shot "$win" 06-installing
key "$win" Return
shot "$win" 07-finish
# Not the guide: clear its box, then 完成.
key "$win" alt+m
shot "$win" 07-finish-unchecked
key "$win" Return
gone "$win"
found "installed"

# The installed zarnel2004 (32-bit) as the user guide shows it: its window,
# then its options menu open (Alt+O) with the MTEXT item checked, as a user
# checks it: Alt+O, Enter on the first item, Alt+O again. The guide's
# docs/zarnel2004-window.png and docs/zarnel2004-options.png are these two.
# Every option off first, as on a machine where the program never ran (the
# copied prefix may hold what a scenario set).
wine reg delete 'HKCU\Software\Korvat\表格输入输出工具' /f >>"$log" 2>&1
wine "$installed/zarnel2004.exe" >>"$log" 2>&1 &
win=$(window_of "$product") || { echo "setup-pages: zarnel2004's window did not come" >&2; exit 1; }
shot "$win" 11-zarnel2004-window
key "$win" alt+o Return
before=$(xdotool search --onlyvisible --name '' 2>/dev/null | sort)
key "$win" alt+o
menu=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --name '' 2>/dev/null | sort) | tail -n 1)
shot_with "$win" "$menu" 12-zarnel2004-options
key "$win" Escape Escape
key "$win" alt+F4
gone "$win"

wine "$installed/uninst.exe" >>"$log" 2>&1 &
win=$(window_of "$product 卸载") || { echo "setup-pages: the uninstaller's window did not come" >&2; exit 1; }
shot "$win" 08-uninstall-confirm
key "$win" Return
for _ in $(seq 60); do [ ! -e "$installed" ] && break; sleep 0.5; done
shot "$win" 09-uninstalling
key "$win" Return
shot "$win" 10-uninstall-finish
key "$win" Return
gone "$win"
found "left after uninstalling"

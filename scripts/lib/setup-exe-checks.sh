# Sourced by scripts/test-package.sh at its end, with its helpers and in its
# prefix (the MSI uninstalled): the Chinese setup.exe. Installs it silently
# (/S), checks what it put where (the files byte for byte, the Start-menu
# shortcuts, no desktop shortcut, the uninstall entry), runs the
# default-table scenario in each direction against the installed programs,
# uninstalls with the entry's QuietUninstallString and checks that nothing is
# left behind. Not a program of its own.
setup=$ZARNEL_ROOT/dist/zarnel-$version-setup.exe
setup_log=$ZARNEL_ROOT/build/logs/package-setup.log
: >"$setup_log"
setup_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\'$product

# The fixed version information, and the string table: Simplified Chinese
# (language 0804), naming the product.
check "setup.exe's version resource is $version" test "$(resource_version "$setup")" = "$version"
check "setup.exe's version information is Simplified Chinese and names the product" \
  python3 -c '
import re, sys
data = open(sys.argv[1], "rb").read()
at = data.find("StringFileInfo".encode("utf-16-le"))
info = data[at:at + 2048].decode("utf-16-le", "replace") if at >= 0 else ""
sys.exit(not (re.search("StringFileInfo.{1,8}?0804[0-9a-fA-F]{4}", info, re.S) and sys.argv[2] + " 安装程序" in info))' "$setup" "$product"

# makensis keeps the staged files' times and no time of its own: made again
# elsewhere and later, the same bytes.
again=$(mktemp -d)
if makensis -V2 -WX -INPUTCHARSET UTF8 -DVERSION="$version" -DFILES="$ZARNEL_ROOT/build/package/files" \
  -DOUTFILE="$again/${setup##*/}" packaging/zarnel.nsi >>"$setup_log" 2>&1; then
  check "made again, setup.exe is byte-identical" cmp -s "$again/${setup##*/}" "$setup"
else
  fail "makensis made setup.exe again (log: build/logs/package-setup.log)"
fi
rm -rf "$again"

run_windows() { # run_windows <exe> <argument...>: waits until every process it started has ended
  local status=0
  DISPLAY= wine "$@" >>"$setup_log" 2>&1 || status=$?
  wineserver -w >/dev/null 2>&1
  return $status
}
unix_path() { # unix_path <C:\ path>: where it is in the prefix
  local p=${1#[Cc]:\\}
  printf '%s/drive_c/%s' "$WINEPREFIX" "${p//\\//}"
}
# The uninstall entry's value of that name, as the registry holds it (read
# from an export, which is UTF-16 whatever the locale).
entry_export=$(mktemp)
setup_entry() { reg_export_value "$entry_export" "$1"; }  # setup_entry <name>
# How many uninstall entries, in either view of the registry, name the product.
entries_of_product() {
  local view
  for view in 32 64; do
    DISPLAY= wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s /reg:$view 2>/dev/null |
      tr -d '\r' | grep -cE '^ +DisplayName +REG_SZ +Korvat'
  done | awk '{ n += $1 } END { print n + 0 }'
}
# Whether a shortcut's target, as its item ID list names it, is the path
# whose last components are given (each a long name, stored in UTF-16).
link_names() { # link_names <lnk> <component...>
  python3 - "$@" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
if len(data) < 0x4E or not struct.unpack_from("<I", data, 0x14)[0] & 1:
    sys.exit(1)
size = struct.unpack_from("<H", data, 0x4C)[0]
ids, at = data[0x4E:0x4E + size], 0
for name in sys.argv[2:]:
    at = ids.find(name.encode("utf-16-le"), at)
    if at < 0:
        sys.exit(1)
PY
}

check "nothing is in the install folder before setup.exe" test ! -e "$installed"
before=$(listing)
uninstaller_copies() { find "$drive/users" -maxdepth 3 -path '*/Temp/~nsu*.tmp' 2>/dev/null | LC_ALL=C sort; }
copies_before=$(uninstaller_copies)

# Install, silently: the defaults (the MSI's folder, the Start-menu folder of
# the product's name, no desktop shortcut).
check "setup.exe /S installs (log: build/logs/package-setup.log)" run_windows "$setup" /S
installed_files_match "setup.exe: "
check "setup.exe: the uninstaller is in the install folder" test -f "$installed/uninst.exe"
# All users' Start menu: the installer is per machine.
menu=$(find "$drive/ProgramData" -type d -path '*Start Menu/Programs/'"$product" -print -quit 2>/dev/null)
check "setup.exe: all users' Start-menu folder $product" test -n "$menu"
setup_links=("${shortcut_of[zarnel2004]}" "${shortcut_of[zarnel]}" "使用说明" "卸载 $product")
declare -A setup_target=(["${setup_links[0]}"]=zarnel2004.exe ["${setup_links[1]}"]=zarnel.exe
  ["${setup_links[2]}"]=使用说明.html ["${setup_links[3]}"]=uninst.exe)
for l in "${setup_links[@]}"; do
  check "setup.exe: Start-menu shortcut \"$l\" opens the installed ${setup_target[$l]}" \
    link_names "$menu/$l.lnk" "Program Files (x86)" "$product" "${setup_target[$l]}"
done
# What the install added, whole: the folder of the files and the uninstaller,
# and the Start-menu folder of the four shortcuts.
expected_added() {
  local dir=${installed#"$WINEPREFIX"/} links=${menu#"$WINEPREFIX"/} p g l
  printf '%s\n' "$dir" "$dir/uninst.exe" "$links"
  for p in "${programs[@]}"; do printf '%s\n' "$dir/$p.exe"; done
  for g in "${guide[@]}"; do printf '%s\n' "$dir/$g"; done
  for l in "${setup_links[@]}"; do printf '%s\n' "$links/$l.lnk"; done
}
added=$(comm -13 <(printf '%s\n' "$before") <(listing))
no_desktop_link() { ! grep -q '/Desktop/' <<<"$added"; }
check "setup.exe: no desktop shortcut by default" no_desktop_link
check "setup.exe added those files, folders and shortcuts and nothing else" \
  test "$added" = "$(expected_added | LC_ALL=C sort)"

# The uninstall entry, in the 32-bit view (the programs are 32-bit).
if DISPLAY= wine reg export "$setup_key" "$(zarnel_e2e_winpath "$entry_export")" /reg:32 /y >>"$setup_log" 2>&1; then
  pass "setup.exe: the uninstall entry $setup_key"
else
  fail "setup.exe: the uninstall entry $setup_key"
fi
check "setup.exe: one uninstall entry names the product" test "$(entries_of_product)" -eq 1
check "setup.exe: the entry's DisplayName is $product" test "$(setup_entry DisplayName)" = "$product"
check "setup.exe: the entry's Publisher is Korvat" test "$(setup_entry Publisher)" = Korvat
check "setup.exe: the entry's DisplayVersion is $version" test "$(setup_entry DisplayVersion)" = "$version"
check "setup.exe: the entry's InstallLocation is the install folder" \
  test "$(unix_path "$(setup_entry InstallLocation)")" = "$installed"
check "setup.exe: the entry's HelpLink is the installed guide" \
  cmp -s "$(unix_path "$(setup_entry HelpLink)")" "docs/${guide[0]}"
check "setup.exe: the entry's DisplayIcon is the installed zarnel2004.exe" \
  cmp -s "$(unix_path "$(setup_entry DisplayIcon | sed 's/,0$//')")" build/win32/app/win32/zarnel2004.exe
check "setup.exe: the entry's UninstallString is the installed uninstaller" \
  test "$(setup_entry UninstallString)" = "\"$(setup_entry InstallLocation)\\uninst.exe\""
check "setup.exe: the entry offers neither change nor repair" \
  test "$(setup_entry NoModify) $(setup_entry NoRepair)" = "1 1"

# The installed programs, run from where setup.exe put them.
installed_programs_pass "setup.exe: the installed programs pass the default-table scenarios" \
  "$ZARNEL_ROOT/build/win64/e2e-work-setup"

# Uninstall as Windows' Programs and Features would, silently: the entry's
# QuietUninstallString, "<uninstaller>" /S. The uninstaller runs a copy of
# itself from the temporary folder and returns at once; wineserver -w waits
# for that copy too.
quiet=$(setup_entry QuietUninstallString)
uninstaller=${quiet#\"}
uninstaller=${uninstaller%%\"*}
check "setup.exe: the entry's QuietUninstallString is the installed uninstaller with /S" \
  test "$quiet" = "\"$(setup_entry InstallLocation)\\uninst.exe\" /S"
check "setup.exe's uninstaller /S uninstalls (log: build/logs/package-setup.log)" run_windows "$uninstaller" /S
nothing_left "setup.exe's uninstaller"
# The copy's folder, which Windows removes at the next start.
comm -13 <(printf '%s\n' "$copies_before") <(uninstaller_copies) |
  while IFS= read -r d; do [ -n "$d" ] && rm -rf "$d"; done
rm -f "$entry_export"

#!/usr/bin/env bash
# The packages under Wine: makes them (scripts/package.sh, from build/win32),
# installs the MSI with msiexec /i /qn, checks what it put where, runs the
# default-table scenario in each direction against the installed programs,
# uninstalls with msiexec /x /qn and checks that nothing is left behind; then
# unpacks the zip and compares its programs with the build's.
#
# Prints one PASS or FAIL line per check and ends with "N passed, M failed";
# exits non-zero on any failure. Needs 32-bit Wine (setup-windows.sh with
# ZARNEL_WINE32=1) and the scenario build (scripts/test-scenarios.sh builds it).
set -uo pipefail
ZARNEL_ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ZARNEL_ROOT" || exit 1
# No desktop menu files outside the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# shellcheck source=lib/e2e-env.sh
. "$ZARNEL_ROOT/scripts/lib/e2e-env.sh"

product=Korvat表格输入输出工具
programs=(zarnel2004 zarnel)
guide=(使用说明.html 使用说明.txt zarnel2004-window.png zarnel2004-options.png zarnel2004-lines-before.png
       zarnel2004-lines-after.png)
declare -A shortcut_of=([zarnel2004]="表格输入输出工具（用于 AutoCAD 2004）" [zarnel]="表格输入输出工具（用于 AutoCAD 2000）")

zarnel_check_label="package: "
# shellcheck source=lib/checks.sh
. scripts/lib/checks.sh
finish() {
  checks_summary
  exit
}

if bash scripts/package.sh; then pass "scripts/package.sh made dist/"; else fail "scripts/package.sh made dist/"; finish; fi
version=$(tr -d '[:space:]' <build/win32/zarnel-version.txt)
msi=$ZARNEL_ROOT/dist/zarnel-$version.msi
zip=$ZARNEL_ROOT/dist/zarnel-$version.zip
check "SHA256SUMS holds the three packages and matches them" \
  bash -c "cd dist && [ \$(wc -l <SHA256SUMS) -eq 3 ] && sha256sum --quiet -c SHA256SUMS"

# The same sources give the same packages: made again, byte for byte.
again=$(mktemp -d)
cp "$msi" "$zip" "$again/"
if bash scripts/package.sh >/dev/null; then
  check "made again, the MSI is byte-identical" cmp -s "$again/${msi##*/}" "$msi"
  check "made again, the zip is byte-identical" cmp -s "$again/${zip##*/}" "$zip"
else
  fail "scripts/package.sh made dist/ a second time"
fi
rm -rf "$again"
# The ProductCode is the version's own, so a rebuild of it is the same product.
product_code=$(python3 -c 'import sys; sys.path.insert(0, "packaging"); import make_msi
print(make_msi.code("ProductCode", sys.argv[1]))' "$version")
check "the MSI's ProductCode is the one of version $version ($product_code)" \
  bash -c "msiinfo export '$msi' Property | tr -d '\r' | grep -qx 'ProductCode	$product_code'"

# The text guide as older Notepad reads it: a byte-order mark and CRLF lines.
crlf_with_bom() { # crlf_with_bom <file>
  python3 -c '
import sys
data = open(sys.argv[1], "rb").read()
lines = data.split(b"\n")[:-1]
sys.exit(not (data.startswith(b"\xef\xbb\xbf") and data.endswith(b"\r\n") and all(l.endswith(b"\r") for l in lines)))' "$1"
}
check "使用说明.txt starts with a UTF-8 byte-order mark and has CRLF line endings" crlf_with_bom "docs/使用说明.txt"

# The version that the programs' version resources carry (their fixed file
# information) and the one that the MSI carries.
resource_version() { # resource_version <exe>
  python3 -c '
import struct, sys
data = open(sys.argv[1], "rb").read()
at = data.find(struct.pack("<I", 0xFEEF04BD))
ms, ls = struct.unpack_from("<II", data, at + 8)
print("%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16))' "$1"
}
msi_version=$(msiinfo export "$msi" Property | tr -d '\r' | sed -n 's/^ProductVersion\t//p')
for p in "${programs[@]}"; do
  check "$p.exe's version resource and the MSI agree ($msi_version)" \
    test "$(resource_version "build/win32/app/win32/$p.exe")" = "$msi_version"
done
check "the MSI is a Chinese (2052) package" bash -c "msiinfo suminfo '$msi' | grep -q 'Template: Intel;2052'"

zarnel_wine_prefix
if ! zarnel_wine_has_32bit; then
  fail "32-bit Wine usable with $WINEPREFIX (setup-windows.sh with ZARNEL_WINE32=1)"
  finish
fi
zarnel_wine_stop

drive=$WINEPREFIX/drive_c
installed=$drive/Program\ Files\ \(x86\)/$product
# Everything in the prefix but the registry and Wine's own temporary files.
listing() {
  (cd "$WINEPREFIX" && find drive_c -path 'drive_c/users/*/Temp' -prune -o -path 'drive_c/windows' -prune -o -print |
    LC_ALL=C sort)
}
# A value of a registry key as `wine reg export` writes the key: UTF-16
# whatever the locale (wine reg query prints what is not ASCII as "?").
reg_export_value() { # reg_export_value <export file> <name>
  python3 - "$1" "$2" <<'PY'
import re, sys
text = open(sys.argv[1], "rb").read().decode("utf-16")
m = re.search(r'^"%s"=(?:"((?:[^"\\]|\\.)*)"|dword:([0-9a-f]{8}))\r?$' % re.escape(sys.argv[2]), text, re.M)
if m:
    print(re.sub(r"\\(.)", r"\1", m.group(1)) if m.group(1) is not None else int(m.group(2), 16))
PY
}
# Every file a package installs is the build's or the repository's.
installed_files_match() { # installed_files_match <label prefix>
  local p g
  for p in "${programs[@]}"; do
    check "${1}installed $p.exe is the build's" cmp -s "$installed/$p.exe" "build/win32/app/win32/$p.exe"
  done
  for g in "${guide[@]}"; do
    check "${1}installed guide file $g" cmp -s "$installed/$g" "docs/$g"
  done
}
msiexec() { # msiexec <option> <msi>: waits until the session has written everything
  local status=0
  DISPLAY= wine msiexec "$1" "$(zarnel_e2e_winpath "$2")" /qn >>"$ZARNEL_ROOT/build/logs/package-msiexec.log" 2>&1 || status=$?
  wineserver -w >/dev/null 2>&1
  return $status
}
mkdir -p build/logs
: >build/logs/package-msiexec.log

if [ -e "$installed" ]; then
  echo "NOTE package: an earlier install is there; removing it first"
  msiexec /x "$msi" || true
  rm -rf "$installed"
fi
before=$(listing)

# Install.
check "msiexec /i /qn installs (log: build/logs/package-msiexec.log)" msiexec /i "$msi"
installed_files_match ""
menu=$(find "$drive/users" -type d -path '*Start Menu/Programs/'"$product" -print -quit 2>/dev/null)
check "Start-menu folder $product" test -n "$menu"
for p in "${programs[@]}"; do
  check "Start-menu shortcut \"${shortcut_of[$p]}\"" test -f "$menu/${shortcut_of[$p]}.lnk"
  # Wine writes the target's path in the ANSI code page too, so only the file
  # name is sure to read back in any locale.
  check "the shortcut \"${shortcut_of[$p]}\" starts $p.exe" grep -aqF "\\$p.exe" "$menu/${shortcut_of[$p]}.lnk"
done
lnk_holds() { # lnk_holds <shortcut> <text>...: every text, as UTF-16 (as the link keeps its paths) or ASCII
  python3 -c '
import sys
data = open(sys.argv[1], "rb").read()
sys.exit(not all(t.encode("utf-16-le") in data or t.encode("ascii", "ignore") == t.encode() and t.encode() in data
                 for t in sys.argv[2:]))' "$@"
}
check "Start-menu shortcut \"使用说明\" opens the installed guide" lnk_holds "$menu/使用说明.lnk" "使用说明.html"
check "Start-menu shortcut \"卸载 $product\" runs msiexec /x with the ProductCode" \
  lnk_holds "$menu/卸载 $product.lnk" "msiexec.exe" "/x $product_code"
check "Start menu holds just the four shortcuts" test "$(find "$menu" -type f 2>/dev/null | wc -l)" -eq 4
check "the registry holds the product's entries" grep -q Korvat "$WINEPREFIX/system.reg"
check "the version in the installed database is $version" \
  bash -c "DISPLAY= wine reg query 'HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall' /s 2>/dev/null |
    tr -d '\\r' | grep -q 'DisplayVersion.*$version'"

# How many products of this publisher the registry names (each appears in
# more than one key, always with its own uninstall command).
installed_products() {
  awk '/^\[/ { if (korvat && cmd != "") seen[cmd] = 1; korvat = 0; cmd = "" }
       /^"Publisher"="Korvat"/ { korvat = 1 }
       /^"UninstallString"=/ { cmd = $0 }
       END { if (korvat && cmd != "") seen[cmd] = 1; n = 0; for (c in seen) n++; print n }' "$WINEPREFIX/system.reg"
}

# The uninstall entry names the folder and links to the installed guide.
msi_entry=$(mktemp)
DISPLAY= wine reg export "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product_code" \
  "$(zarnel_e2e_winpath "$msi_entry")" /y >>build/logs/package-msiexec.log 2>&1
ends_with() { [[ "$1" == *"$2" ]]; }
check "the uninstall entry's InstallLocation is the install folder" \
  ends_with "$(reg_export_value "$msi_entry" InstallLocation)" "Program Files (x86)\\$product\\"
check "the uninstall entry's HelpLink is the installed guide" \
  ends_with "$(reg_export_value "$msi_entry" HelpLink)" "Program Files (x86)\\$product\\使用说明.html"
rm -f "$msi_entry"

# A same-version package installed again (the same bytes, as a rebuild gives
# them) changes what is there: one product, the same files.
check "msiexec /i /qn of the same version again" msiexec /i "$msi"
check "one product installed after installing the same version again" test "$(installed_products)" -eq 1
for p in "${programs[@]}"; do
  check "after installing again, $p.exe is the build's" cmp -s "$installed/$p.exe" "build/win32/app/win32/$p.exe"
done

# The installed programs, run from where a package put them: in the prefix
# they were installed in, in one Wine session.
installed_programs_pass() { # installed_programs_pass <label> <work folder>
  if ZARNEL_E2E_PROGRAMS=$installed ZARNEL_E2E_JOBS=1 ZARNEL_E2E_WORK=$2 \
    bash scripts/test-scenarios.sh --tag installed; then
    pass "$1"
  else
    fail "$1"
  fi
  zarnel_wine_stop
}
installed_programs_pass "the installed programs pass the default-table scenarios" \
  "$ZARNEL_ROOT/build/win64/e2e-work-installed"

# Uninstall.
check "msiexec /x /qn uninstalls" msiexec /x "$msi"
nothing_left() { # nothing_left <label>
  local after left
  after=$(listing)
  left=$(comm -13 <(printf '%s\n' "$before") <(printf '%s\n' "$after"))
  if [ -z "$left" ]; then
    pass "$1: nothing left behind in drive C: (files, folders, shortcuts)"
  else
    fail "$1: nothing left behind in drive C:; left:"
    printf '  %s\n' "$left"
  fi
  check "$1: no registry entry of the product is left" bash -c "! grep -q Korvat '$WINEPREFIX/system.reg'"
}
nothing_left "uninstall"

# A later version replaces an earlier one: the same files as an older
# version first, then this package over it.
older=$ZARNEL_ROOT/build/package/zarnel-0.9.0.msi
if (cd build/package/files && python3 "$ZARNEL_ROOT/packaging/make_msi.py" "$ZARNEL_ROOT/packaging/zarnel.wxs" \
  "$older" 0.9.0) >>build/logs/package-msiexec.log 2>&1 && msiexec /i "$older"; then
  check "msiexec /i /qn installs $version over 0.9.0" msiexec /i "$msi"
  check "one product installed after the upgrade" test "$(installed_products)" -eq 1
  check "the installed version after the upgrade is $version" grep -q "^\"DisplayVersion\"=\"$version\"" "$WINEPREFIX/system.reg"
  check "msiexec /x /qn uninstalls the upgrade" msiexec /x "$msi"
  nothing_left "uninstall after the upgrade"
else
  fail "an older version 0.9.0 made and installed (log: build/logs/package-msiexec.log)"
fi

# The zip. Windows reads an entry's name in the OEM code page unless the
# entry carries the UTF-8 flag (general-purpose bit 11): every name that is
# not ASCII must carry it, and the names must read back as the product's.
zip_names_as_windows_reads_them() {
  python3 - "$zip" "$product" "${programs[@]/%/.exe}" "${guide[@]}" <<'PY'
import sys, zipfile
path, product, expected = sys.argv[1], sys.argv[2], sys.argv[3:]
with zipfile.ZipFile(path) as archive:
    entries = archive.infolist()
unflagged = [e.filename for e in entries if not e.filename.isascii() and not e.flag_bits & 0x800]
names = sorted(e.filename for e in entries)
wanted = sorted([product + "/"] + [product + "/" + name for name in expected])
if unflagged or names != wanted:
    sys.exit("unflagged: %r; names: %r; wanted: %r" % (unflagged, names, wanted))
PY
}
check "the zip's names carry the UTF-8 flag and read as the product's" zip_names_as_windows_reads_them
unpacked=$(mktemp -d)
if (cd "$unpacked" && unzip -q "$zip"); then
  pass "the zip unpacks"
  for p in "${programs[@]}"; do
    check "the zip's $p.exe is byte-identical to the build's" cmp -s "$unpacked/$product/$p.exe" "build/win32/app/win32/$p.exe"
  done
  for g in "${guide[@]}"; do check "the zip's $g is the repository's" cmp -s "$unpacked/$product/$g" "docs/$g"; done
  check "the zip holds nothing else" test "$(find "$unpacked" -type f | wc -l)" -eq $((${#programs[@]} + ${#guide[@]}))
else
  fail "the zip unpacks"
fi
rm -rf "$unpacked"
# The Chinese setup.exe, in the same prefix: one install and uninstall.
. scripts/lib/setup-exe-checks.sh
finish

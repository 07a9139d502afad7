#!/usr/bin/env bash
# Builds the packages of the release (the 32-bit programs) into dist/:
#   zarnel-<version>.msi        the installer (per machine, Program Files and a
#                               Start-menu folder), made with wixl
#   zarnel-<version>.zip        the same programs and the user guide, portable
#   zarnel-<version>-setup.exe  the Chinese installer (NSIS), the same files
#                               into the same folder
#   SHA256SUMS                  of the three
# The programs come from build/win32 (built here, or brought up to date when
# the suite has built them already); the version from that build. The same
# sources give the same bytes (every package is dated at the last commit).
# Needs the packages of scripts/setup-windows.sh (wixl, msitools, nsis).
set -euo pipefail
ZARNEL_ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ZARNEL_ROOT"
build=$ZARNEL_ROOT/build/win32
stage=$ZARNEL_ROOT/build/package
dist=$ZARNEL_ROOT/dist
log=$ZARNEL_ROOT/build/logs/package.log
mkdir -p build/logs
: >"$log"
# shellcheck source=lib/stages.sh
. "$ZARNEL_ROOT/scripts/lib/stages.sh"

failed() { # failed <what>
  echo "package: $1 failed (log: $log)" >&2
  tail -n 30 "$log" >&2
  exit 1
}

# The guide's files, as the packages name them.
guide_html=使用说明.html
guide_txt=使用说明.txt
guide_pngs=(zarnel2004-window.png zarnel2004-options.png zarnel2004-lines-before.png zarnel2004-lines-after.png)

if ! zarnel_build package-build "$build" --preset win32 -- zarnel2004 zarnel >&2; then
  echo "package: building the 32-bit programs failed" >&2
  exit 1
fi
version=$(tr -d '[:space:]' <"$build/zarnel-version.txt")
[ -n "$version" ] || failed "reading the version from $build/zarnel-version.txt"

rm -rf "$stage"
mkdir -p "$stage/files" "$dist"
cp "$build/app/win32/zarnel2004.exe" "$build/app/win32/zarnel.exe" "$build/app/win32/zarnel.ico" "$stage/files/"
# wixl cannot read a source file of a Chinese name: the guide is staged under
# ASCII names, and the MSI installs it under its own (packaging/zarnel.wxs).
cp "docs/$guide_html" "$stage/files/guide.html"
cp "docs/$guide_txt" "$stage/files/guide.txt"
for png in "${guide_pngs[@]}"; do cp "docs/$png" "$stage/files/"; done
# Every package is dated at the last commit, so that the same sources give
# the same bytes: the staged files (the MSI's cabinet keeps their times), the
# MSI's summary information and the zip's entries.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || date +%s)
export SOURCE_DATE_EPOCH
touch -d "@$SOURCE_DATE_EPOCH" "$stage/files"/*

msi=zarnel-$version.msi
zip=zarnel-$version.zip
rm -f "$dist/$msi" "$dist/$zip" "$dist/SHA256SUMS"

# The MSI, in code page 936 with its Chinese names (packaging/make_msi.py).
(cd "$stage/files" && python3 "$ZARNEL_ROOT/packaging/make_msi.py" "$ZARNEL_ROOT/packaging/zarnel.wxs" "$stage/$msi" "$version") \
  >>"$log" 2>&1 || failed "making the MSI"
mv "$stage/$msi" "$dist/$msi"

# The zip: one folder of the product's name; names in UTF-8, each marked so
# (bit 11), dated at the last commit (packaging/make_zip.py).
python3 "$ZARNEL_ROOT/packaging/make_zip.py" "$dist/$zip" Korvat表格输入输出工具 "$SOURCE_DATE_EPOCH" \
  "$stage/files/zarnel2004.exe" "$stage/files/zarnel.exe" "docs/$guide_html" "docs/$guide_txt" "${guide_pngs[@]/#/docs/}" \
  >>"$log" 2>&1 || failed "making the zip"

# The Chinese setup.exe, made with NSIS: the same files into the same folder
# as the MSI, with its own uninstaller (packaging/zarnel.nsi). makensis keeps
# the staged files' times and no time of its own.
setup=zarnel-$version-setup.exe
rm -f "$dist/$setup"
makensis -V2 -WX -INPUTCHARSET UTF8 -DVERSION="$version" -DFILES="$stage/files" -DOUTFILE="$stage/$setup" \
  "$ZARNEL_ROOT/packaging/zarnel.nsi" >>"$log" 2>&1 || failed "making the setup.exe"
mv "$stage/$setup" "$dist/$setup"

(cd "$dist" && sha256sum "$msi" "$zip" "$setup" >SHA256SUMS)
for f in "$msi" "$zip" "$setup" SHA256SUMS; do
  printf 'package: dist/%s (%s bytes)\n' "$f" "$(stat -c %s "$dist/$f")"
done

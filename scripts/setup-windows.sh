#!/usr/bin/env bash
# Installs what the Windows build and its smoke test need on Debian (as root):
# the mingw-w64 cross compilers, CMake and Ninja, Python (the icon is written
# at build time), Wine, Xvfb, ImageMagick and the CJK fonts; then makes the
# project's Wine prefix (not with --packages). Quick when everything is
# already there. wixl, msitools, NSIS, zip and unzip make and test the
# packages (scripts/package.sh, scripts/test-package.sh).
#
# ZARNEL_WINE32=1 also installs 32-bit Wine (wine32:i386, about 45 s; it
# upgrades many amd64 packages to matching versions) so that the smoke test
# runs the 32-bit programs as well as building them. It has to be there before
# the prefix is made: a prefix made without it stops working once it is
# installed, so such a prefix is made anew.
set -euo pipefail
ZARNEL_ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ZARNEL_ROOT" || exit 1
# shellcheck source=lib/packages.sh
. "$ZARNEL_ROOT/scripts/lib/packages.sh"
need=(g++-mingw-w64-x86-64 g++-mingw-w64-i686 mingw-w64-tools libwine-dev wine wine64 fonts-wine
      libxrender1 libxrandr2 libxi6 libxcursor1 libxcomposite1 libxinerama1 libxfixes3 libgnutls30
      xvfb xdotool imagemagick fonts-wqy-microhei fonts-arphic-uming cmake make ninja-build python3 locales
      wixl msitools zip unzip nsis)
wine32=${ZARNEL_WINE32:-0}
if [ "$wine32" = 1 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386 && [ "$(id -u)" -eq 0 ]; then
    dpkg --add-architecture i386
  fi
  need+=(wine32:i386)
fi
zarnel_install_packages "${need[@]}"

# The users' locale, Simplified Chinese: Wine takes it from LANG and LC_ALL,
# which need the locale generated.
if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
  sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -qx 'zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
fi

[ "${1:-}" = --packages ] && exit 0
# shellcheck source=lib/wine-env.sh
. "$ZARNEL_ROOT/scripts/lib/wine-env.sh"
zarnel_wine_prefix
